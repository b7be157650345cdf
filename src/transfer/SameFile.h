#pragma once
#include <QString>

namespace vantreo {

// True when both paths exist and name the same file or folder on disk (the same
// device and inode): through "..", ".", links or a folder given twice. A copy
// onto itself followed by the deletion of the source would lose the file.
bool IsSameLocalFile(const QString& first, const QString& second);

} // namespace vantreo
