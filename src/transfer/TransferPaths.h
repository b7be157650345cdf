#pragma once
#include <QString>

// Path and name rules of the transfer step. Paths use "/" throughout.
namespace vantreo {

// Last part of a path. "/" separates folders; "\" only where the file system
// says so (Windows). Paths written in settings go through NormalizePath first,
// so their "\" separate folders everywhere; a name found on disk stays whole.
QString FileNameOf(const QString& path);
// folder + separator + name; no separator is added when folder already ends with one.
QString JoinPath(const QString& folder, const QString& name, QChar separator = '/');
// `text` without one trailing `character`.
QString WithoutTrailing(const QString& text, QChar character);

// A data file name with the program-wide date suffix: the first (length - 4)
// characters, the suffix, then the extension of the file name (from its last dot,
// empty when it has none). An empty suffix leaves the path unchanged.
QString WithDateSuffix(const QString& path, const QString& suffix);

// Name under which a file is written before it is renamed into place. It sits in
// the same folder, is hidden, and no "*.dat" (or other extension) listing matches it.
// It fits in 255 bytes whatever the name: a long name is cut and a hash of it added.
QString TransferTempName(const QString& name);
// The same for a path: the temporary name in the path's own folder.
QString TransferTempPath(const QString& path);
// True for names made by TransferTempName: listings of sources leave them out,
// so a half-written copy is never sent on or deleted from under its writer.
bool IsTransferTempName(const QString& name);

// True when a name from a directory listing may become the last part of a path:
// not empty, not "." or "..", no folder separator and no control characters.
bool IsPlainFileName(const QString& name);

} // namespace vantreo
