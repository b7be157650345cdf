#pragma once
#include <QString>

namespace vantreo {

class Pause;

// Copies `source` to `destination` through the temporary name of the destination
// (CopyFileRetry), then renames it into place, replacing an existing file in one
// step. A reader listing the folder sees the old file or the whole new one, never
// a part. False when the copy or the rename failed; no temporary file remains.
bool PublishCopy(Pause& pause, const QString& source, const QString& destination);

// Renames the finished temporary file `temp` to `destination`. With `replace` an
// existing destination is replaced; without it an existing destination makes the
// rename fail. Raises vantreo::Error on failure after removing `temp`.
void MoveIntoPlace(const QString& temp, const QString& destination, bool replace);

} // namespace vantreo
