#pragma once
#include "sales/SalesMeasures.h"

#include <QDialog>
#include <QString>
#include <array>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace vantreo {

class AppContext;
class OperatorPrompts;
class TaskDatabases;

// The "Options" dialog: the global settings of [Setting], [Database] and
// [Graph] on the pages "General", "Database" and "Data", with a "Test" button
// per database file. The operating mode hides pages and groups; "OK" still
// writes every key, those of hidden pages with the values loaded into them,
// and re-reads the program-wide switches. The caller keeps the task timers
// stopped while it is open, so the engine's connections are free to test.
class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    // The four database files in the order of the page.
    enum DatabaseFile { BackEnd, SvrKirrel, Kirrel, Lodrin };
    static constexpr int kDatabaseFileCount = 4;

    // `engine`: the task engine's connections; without them a test uses a connection of its own.
    OptionsDialog(AppContext& context, TaskDatabases* engine, OperatorPrompts& prompts, QWidget* parent = nullptr);

    // What "OK" does before closing: false, with the reason shown, when a
    // field is wrong or the settings file cannot be written.
    bool save();
    // "OK": closes only when save() succeeds.
    void accept() override;
    // The "Test" button of a file field: opens and closes the engine's connection of that file.
    void testConnection(DatabaseFile file);
    // The button beside a file field: an open-file dialog for a database file.
    void browse(DatabaseFile file);
    // Where that dialog starts: the executable's folder when the field is
    // empty or names neither an existing file nor an existing folder.
    QString browseStart(DatabaseFile file) const;

    QTabWidget* pages() const { return pages_; }
    QWidget* generalPage() const { return general_; }
    QWidget* databasePage() const { return database_; }
    QWidget* dataPage() const { return data_; }
    bool pageShown(QWidget* page) const;

    QLineEdit* applicationName() const { return applicationName_; }
    QSpinBox* totalCount() const { return totalCount_; }
    QCheckBox* logEvents() const { return logEvents_; }
    QCheckBox* autoMinimize() const { return autoMinimize_; }
    QCheckBox* datDateTimeFiles() const { return datDateTimeFiles_; }
    QCheckBox* shutDownActive() const { return shutDownActive_; }
    QLineEdit* shutDownTime() const { return shutDownTime_; }
    // The message under the time field while its text is not a time.
    QLabel* shutDownTimeMessage() const { return shutDownTimeMessage_; }
    QLineEdit* csv() const { return csv_; }
    QLineEdit* temporaryDirectory() const { return temporaryDirectory_; }
    QGroupBox* processInGroup() const { return processInGroup_; }
    QGroupBox* processOutGroup() const { return processOutGroup_; }
    QCheckBox* processInDeleteRecord() const { return processInDeleteRecord_; }
    QCheckBox* processOutSvrKirrelSummary() const { return processOutSvrKirrelSummary_; }

    QCheckBox* dbConnect() const { return dbConnect_; }
    QLineEdit* fileField(DatabaseFile file) const { return files_[file].field; }
    QPushButton* browseButton(DatabaseFile file) const { return files_[file].browse; }
    QPushButton* testButton(DatabaseFile file) const { return files_[file].test; }
    QLineEdit* userName() const { return userName_; }
    QLineEdit* password() const { return password_; }

    QCheckBox* measureBox(int measure) const { return measures_[measure]; }


private:
    struct FileRow {
        QLineEdit* field = nullptr;
        QPushButton* browse = nullptr;
        QPushButton* test = nullptr;
    };

    QWidget* buildGeneralPage();
    QWidget* buildDatabasePage();
    QWidget* buildDataPage();
    void load();
    void applyOperatingMode();
    // The time to store; none, with the message shown, when the field holds no time.
    std::optional<QString> checkedShutDownTime();

    AppContext& context_;
    TaskDatabases* engine_;
    OperatorPrompts& prompts_;
    QTabWidget* pages_ = nullptr;
    QWidget* general_ = nullptr;
    QWidget* database_ = nullptr;
    QWidget* data_ = nullptr;

    QLineEdit* applicationName_ = nullptr;
    QSpinBox* totalCount_ = nullptr;
    QCheckBox* logEvents_ = nullptr;
    QCheckBox* autoMinimize_ = nullptr;
    QCheckBox* datDateTimeFiles_ = nullptr;
    QCheckBox* shutDownActive_ = nullptr;
    QLineEdit* shutDownTime_ = nullptr;
    QLabel* shutDownTimeMessage_ = nullptr;
    QString loadedShutDownTime_;
    QLineEdit* csv_ = nullptr;
    QLineEdit* temporaryDirectory_ = nullptr;
    QGroupBox* processInGroup_ = nullptr;
    QGroupBox* processOutGroup_ = nullptr;
    QCheckBox* processInDeleteRecord_ = nullptr;
    QCheckBox* processOutSvrKirrelSummary_ = nullptr;

    QCheckBox* dbConnect_ = nullptr;
    std::array<FileRow, kDatabaseFileCount> files_{};
    QLineEdit* userName_ = nullptr;
    QLineEdit* password_ = nullptr;

    std::array<QCheckBox*, kMeasureCount> measures_{};
};

} // namespace vantreo
