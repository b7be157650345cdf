/*
 * Lets the operator edit one file endpoint in a modal dialog, following the same load, run and
 * return sequence as the directory dialog. Browsing and the default button only fill the path
 * field, and a typed path is accepted without checking that the file exists.
 */
#include "ui/SelectFileDialog.h"
#include "shell/Helpers.h"
#include "ui/EndpointTexts.h"
#include "ui/OperatorPrompts.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace vantreo {

SelectFileDialog::SelectFileDialog(OperatorPrompts& prompts, const TaskFilesContext& context, QWidget* parent)
    : PathEndpointDialog(prompts, context, EndpointTexts::SelectedFile, EndpointTexts::DefaultProcessingFile,
                         context.processingType == "Process Out" && context.processingDirectoryVisible, parent)
{
    setObjectName("TdlgSelectFile");
    setWindowTitle(EndpointTexts::SelectFile);
}

void SelectFileDialog::browse()
{
    // Start at the named file or folder, else in its folder, else in the program's folder.
    QString start = programFolder();
    const QString path = NormalizePath(WithoutQuotes(pathEdit()->text()));
    const QFileInfo named(path);
    if (!path.isEmpty() && named.isAbsolute()) {
        // With D:\data\new.dat typed and only D:\data present, the chooser opens in D:\data; if
        // that folder is missing too, the program's folder stands.
        if (named.exists())
            start = path;
        else if (QFileInfo(named.path()).isDir())
            start = named.path();
    }
    const QString chosen = prompts_.openFile(this, start, EndpointTexts::FileFilter);
    if (!chosen.isEmpty())
        pathEdit()->setText(QDir::toNativeSeparators(chosen));
}

void SelectFileDialog::useDefault()
{
    // Number 7 with prefix AB ends in \FileAB0007.dat. Four digits is a minimum width, so 12345 is
    // written in full.
    pathEdit()->setText(context_.processingDirectory + "\\File" + context_.datPrefix +
                        QString("%1").arg(context_.datNumber, 4, 10, QChar('0')) + ".dat");
}

QString EditFileEndpoint(OperatorPrompts& prompts, const TaskFilesContext& context, QWidget* parent,
                         const QString& path, const QString& role, const QString& flag)
{
    SelectFileDialog dialog(prompts, context, parent);
    dialog.load(path, role, flag);
    dialog.exec();
    return dialog.result();
}

} // namespace vantreo
