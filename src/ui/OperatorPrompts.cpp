/*
 * Wraps Qt's static message boxes and file dialogs, each of which blocks until the operator
 * answers. The stored title is looked up at every message box, so a later setTitle applies from
 * the next one on.
 */
#include "ui/OperatorPrompts.h"
#include "shell/Texts.h"

#include <QFileDialog>
#include <QMessageBox>

namespace vantreo {

namespace {
// Before the window has said which installation it is, the program's name.
QString TitleOr(const QString& title)
{
    return title.isEmpty() ? QString(Texts::ApplicationTitle) : title;
}
} // namespace

bool OperatorPrompts::confirm(QWidget* parent, const QString& text)
{
    // No is the default button, so a stray Enter does not confirm; closing the box also counts as
    // No.
    return QMessageBox::question(parent, TitleOr(title_), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void OperatorPrompts::error(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, TitleOr(title_), text, QMessageBox::Ok);
}

void OperatorPrompts::information(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, TitleOr(title_), text, QMessageBox::Ok);
}

QString OperatorPrompts::openFile(QWidget* parent, const QString& folder, const QString& filter,
                                  const QString& selectedFilter)
{
    // Qt writes the filter the operator ended on back through this pointer, so it needs a local
    // copy; that choice is then dropped.
    QString chosenFilter = selectedFilter;
    return QFileDialog::getOpenFileName(parent, QString(), folder, filter, &chosenFilter);
}

QString OperatorPrompts::chooseDirectory(QWidget* parent, const QString& folder)
{
    return QFileDialog::getExistingDirectory(parent, QString(), folder);
}

} // namespace vantreo
