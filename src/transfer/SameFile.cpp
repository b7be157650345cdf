/*
 * Asks the file system whether two paths lead to the same entry, instead of comparing their text.
 */
#include "transfer/SameFile.h"
#include "transfer/NameBytes.h"

#include <filesystem>
#include <system_error>

namespace vantreo {

bool IsSameLocalFile(const QString& first, const QString& second)
{
    std::error_code error;
    // The error_code overload reports a missing path without throwing; an error then counts as not
    // the same.
    const bool same = std::filesystem::equivalent(std::filesystem::path(LocalPathBytes(first).toStdString()),
                                                  std::filesystem::path(LocalPathBytes(second).toStdString()), error);
    return !error && same;
}

} // namespace vantreo
