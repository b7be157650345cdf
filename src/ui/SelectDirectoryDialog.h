#pragma once
#include "ui/PathEndpointDialog.h"

namespace vantreo {

// "Select Directory": the path of one directory endpoint and its flag.
class SelectDirectoryDialog final : public PathEndpointDialog {
    Q_OBJECT
public:
    SelectDirectoryDialog(OperatorPrompts& prompts, const TaskFilesContext& context, QWidget* parent = nullptr);

    void browse() override;
    // The editor's current processing folder.
    void useDefault() override;

protected:
    // A full path to a folder that does not exist is offered to be created;
    // refused when it names a file or the folder cannot be created.
    bool acceptPath(const QString& path) override;
};

// Shows the directory dialog for one entry; the path and "->T" / "->F", or
// empty when cancelled or left without a path.
QString EditDirectoryEndpoint(OperatorPrompts& prompts, const TaskFilesContext& context, QWidget* parent,
                              const QString& path, const QString& role, const QString& flag);

} // namespace vantreo
