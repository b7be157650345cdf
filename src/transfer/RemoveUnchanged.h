#pragma once
#include <QString>

namespace vantreo {

class Pause;
struct FileIdentity;

enum class Removal {
    Removed, // the file was the one sent, and it is gone
    Changed, // the name stands for another file now (replaced, rewritten): it stays
    Gone,    // nothing is there any more
    Failed,  // it could not be removed in three attempts a second apart
};

// Removes the local file `path` only while it is still the file `sent`
// describes. The file is first moved aside under a hidden name in its folder
// and checked there, so a file moved in under the same name at that moment is
// never the one removed; a file that is not the sent one goes back under its name.
Removal RemoveIfUnchanged(Pause& pause, const QString& path, const FileIdentity& sent);

} // namespace vantreo
