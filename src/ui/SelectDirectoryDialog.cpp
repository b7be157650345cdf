/*
 * Lets the operator edit one directory endpoint in a modal dialog. EditDirectoryEndpoint loads the
 * stored path, role and flag, runs the dialog and hands back its result, while browsing and the
 * default button do no more than fill the path field. A typed path is judged in acceptPath, which
 * may ask to create the folder and returns false to refuse the path.
 */
#include "ui/SelectDirectoryDialog.h"
#include "shell/Helpers.h"
#include "ui/EndpointTexts.h"
#include "ui/OperatorPrompts.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace vantreo {

SelectDirectoryDialog::SelectDirectoryDialog(OperatorPrompts& prompts, const TaskFilesContext& context,
                                             QWidget* parent)
    : PathEndpointDialog(prompts, context, EndpointTexts::SelectedDirectory,
                         EndpointTexts::DefaultProcessingDirectory,
                         context.processingType == "Process In" && context.processingDirectoryVisible, parent)
{
    setObjectName("TdlgSelectDirectory");
    setWindowTitle(EndpointTexts::SelectDirectory);
}

void SelectDirectoryDialog::browse()
{
    const QString path = NormalizePath(WithoutQuotes(pathEdit()->text()));
    const QFileInfo named(path);
    // The chooser opens in the typed folder only if that is a full path to an existing directory;
    // an empty, relative or missing path, or one naming a file, starts it in the program's folder.
    const QString start = !path.isEmpty() && named.isAbsolute() && named.isDir() ? path : programFolder();
    const QString chosen = prompts_.chooseDirectory(this, start);
    if (!chosen.isEmpty())
        pathEdit()->setText(QDir::toNativeSeparators(chosen));
}

void SelectDirectoryDialog::useDefault()
{
    pathEdit()->setText(context_.processingDirectory);
}

bool SelectDirectoryDialog::acceptPath(const QString& path)
{
    const QFileInfo folder(NormalizePath(path));
    // A path that is not a full one cannot be judged from here.
    if (folder.isDir() || folder.isRelative())
        return true;
    // The path exists but is no directory, so it names something like a file and creating a folder
    // there could not work.
    if (folder.exists()) {
        prompts_.error(this, QString(EndpointTexts::NotADirectory).arg(path));
        return false;
    }
    // No: kept as typed, for a share that is out of reach while the task is edited.
    if (!prompts_.confirm(this, QString(EndpointTexts::DirectoryMissing).arg(path)))
        return true;
    // mkpath also creates missing parent folders, so D:\a\b\c works even when only D:\a exists.
    if (!QDir().mkpath(folder.filePath())) {
        prompts_.error(this, QString(EndpointTexts::DirectoryNotCreated).arg(path));
        return false;
    }
    return true;
}

QString EditDirectoryEndpoint(OperatorPrompts& prompts, const TaskFilesContext& context, QWidget* parent,
                              const QString& path, const QString& role, const QString& flag)
{
    SelectDirectoryDialog dialog(prompts, context, parent);
    dialog.load(path, role, flag);
    dialog.exec();
    return dialog.result();
}

} // namespace vantreo
