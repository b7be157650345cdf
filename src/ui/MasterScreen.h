#pragma once
#include <QDialog>
#include <functional>

class QPushButton;

namespace vantreo {

class AppContext;
class OperatorPrompts;

// "Master Screen": service functions behind the master passwords. The caller
// keeps the task timers stopped while it is open.
class MasterScreen : public QDialog {
    Q_OBJECT
public:
    MasterScreen(AppContext& context, OperatorPrompts& prompts, const QString& level, QWidget* parent = nullptr);

    QPushButton* sampleDataButton() const { return sampleData_; }

    // Shown only for the on-line sales program itself ("talviren", with or without ".exe").
    static bool OffersSampleData(const QString& exeFileName);

    // "Create On-Line Sample Data" acts only while this says the sales
    // monitor's on-line connection is open.
    void setOnlineConnectionOpen(std::function<bool()> isOpen) { onlineOpen_ = std::move(isOpen); }

    void viewDecryptedDatFile();
    void createSampleData();
    void changePasswords();

signals:
    // The sample rows are in OL_SALES: the sales monitor refreshes.
    void sampleDataCreated();

private:
    AppContext& ctx_;
    OperatorPrompts& prompts_;
    QPushButton* sampleData_;
    std::function<bool()> onlineOpen_ = [] { return false; };
};

} // namespace vantreo
