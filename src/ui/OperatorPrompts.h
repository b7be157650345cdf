#pragma once
#include <QString>

class QWidget;

namespace vantreo {

// The message boxes the window asks and tells the operator with, titled with
// the installation's title. Tests give the window scripted answers in their place.
class OperatorPrompts {
public:
    virtual ~OperatorPrompts() = default;
    // The title of every box ("<application name> - <manager name>").
    void setTitle(const QString& title) { title_ = title; }
    const QString& title() const { return title_; }
    // Yes/No question; true for Yes.
    virtual bool confirm(QWidget* parent, const QString& text);
    virtual void error(QWidget* parent, const QString& text);
    virtual void information(QWidget* parent, const QString& text);
    // Open-file dialog; empty when cancelled.
    virtual QString openFile(QWidget* parent, const QString& folder, const QString& filter,
                             const QString& selectedFilter = {});
    // Folder dialog starting in `folder`; empty when cancelled.
    virtual QString chooseDirectory(QWidget* parent, const QString& folder);

private:
    QString title_;
};

} // namespace vantreo
