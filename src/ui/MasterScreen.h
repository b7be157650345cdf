#pragma once
#include <QDialog>
#include <QStringList>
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

    // Writes statements through the sales monitor's own on-line connection and
    // calls back with the error text (empty: written); false, with nothing
    // written, while that connection is closed. "Create On-Line Sample Data"
    // writes its rows only through it.
    using StatementWriter =
        std::function<bool(const QStringList& statements, std::function<void(const QString& error)> done)>;
    void setSampleWriter(StatementWriter writer) { writer_ = std::move(writer); }

    void viewDecryptedDatFile();
    void createSampleData();
    void changePasswords();

private:
    AppContext& ctx_;
    OperatorPrompts& prompts_;
    QPushButton* sampleData_;
    StatementWriter writer_;
};

} // namespace vantreo
