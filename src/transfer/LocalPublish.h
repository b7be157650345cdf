#pragma once
#include <QString>

namespace vantreo {

class Pause;

// Copies `source` to `destination` through the temporary name of the destination
// (CopyFileRetry), then renames it into place, replacing an existing file in one
// step. A reader listing the folder sees the old file or the whole new one, never
// a part. False when the copy or the rename failed; no temporary file remains.
// `reason`, when given, receives why: "No such directory" when the destination's
// folder is missing, else the system's reason ("No space left on device").
bool PublishCopy(Pause& pause, const QString& source, const QString& destination, QString* reason = nullptr);

// Renames the finished temporary file `temp` to `destination`. With `replace` an
// existing destination is replaced; without it an existing destination makes the
// rename fail. Raises vantreo::Error on failure after removing `temp`.
void MoveIntoPlace(const QString& temp, const QString& destination, bool replace);

// rename(2) of `from` to `to` that fails (errno EEXIST) instead of replacing an
// existing `to`; both are a path's own bytes (LocalPathBytes).
bool RenameWithoutReplacing(const QByteArray& from, const QByteArray& to);

} // namespace vantreo
