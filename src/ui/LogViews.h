#pragma once
#include <QPlainTextEdit>

namespace vantreo {

// The "Log" page: the whole dated program-wide file written last (the day's
// log, or the day's error log after an error line), read-only, fixed pitch.
class LogView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LogView(QWidget* parent = nullptr);
    // Empty path: the view is emptied.
    void showFile(const QString& path);
    const QString& shownFile() const { return file_; }

private:
    QString file_;
};

// The "Log 2" page: trace lines of the task list refresh, kept only in memory.
class TraceView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TraceView(QWidget* parent = nullptr);
    void addTrace(const QString& text);
};

} // namespace vantreo
