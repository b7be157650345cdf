#pragma once
#include "ui/PathEndpointDialog.h"

namespace vantreo {

// "Select File": the path of one file endpoint and its flag.
class SelectFileDialog final : public PathEndpointDialog {
    Q_OBJECT
public:
    SelectFileDialog(OperatorPrompts& prompts, const TaskFilesContext& context, QWidget* parent = nullptr);

    void browse() override;
    // The task's data file: processing folder, "\File", prefix, four-digit number, ".dat".
    void useDefault() override;

protected:
    bool acceptPath(const QString&) override { return true; }
};

// Shows the file dialog for one entry; the path and "->T" / "->F", or empty
// when cancelled or left without a path.
QString EditFileEndpoint(OperatorPrompts& prompts, const TaskFilesContext& context, QWidget* parent,
                         const QString& path, const QString& role, const QString& flag);

} // namespace vantreo
