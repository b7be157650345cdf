#pragma once
#include <QDialog>

class QPlainTextEdit;

namespace vantreo {

// "View Task Log": one log file, read once when the window opens.
class TaskLogDialog : public QDialog {
    Q_OBJECT
public:
    explicit TaskLogDialog(const QString& path, QWidget* parent = nullptr);
    QPlainTextEdit* view() const { return view_; }

private:
    QPlainTextEdit* view_;
};

} // namespace vantreo
