#pragma once
#include <QDialog>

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

    void viewDecryptedDatFile();
    void createSampleData();
    void changePasswords();

private:
    AppContext& ctx_;
    OperatorPrompts& prompts_;
    QPushButton* sampleData_;
};

} // namespace vantreo
