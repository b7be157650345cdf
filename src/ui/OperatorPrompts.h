#pragma once
#include <QString>

class QWidget;

namespace vantreo {

// The message boxes the window asks and tells the operator with. Tests give
// the window scripted answers in their place.
class OperatorPrompts {
public:
    virtual ~OperatorPrompts() = default;
    // Yes/No question; true for Yes.
    virtual bool confirm(QWidget* parent, const QString& text);
    virtual void error(QWidget* parent, const QString& text);
    virtual void information(QWidget* parent, const QString& text);
    // Open-file dialog; empty when cancelled.
    virtual QString openFile(QWidget* parent, const QString& folder, const QString& filter,
                             const QString& selectedFilter = {});
    // Folder dialog starting in `folder`; empty when cancelled.
    virtual QString chooseDirectory(QWidget* parent, const QString& folder);
};

} // namespace vantreo
