#pragma once
#include <QSet>
#include <QString>
#include <QStringList>

namespace vantreo {

// Attribute classes a listing may include.
enum class FindFileAttr { ffaReadOnly, ffaHidden, ffaSysFile, ffaVolumeID, ffaDirectory, ffaArchive, ffaAnyFile };

// Directory lister: the full path of every entry of `Path` that matches `FileMask`
// and `FileAttr`, optionally of its subfolders too. Unless `FileAttr` leaves out
// directories, the result holds the "." and ".." entries as well.
class TFindFile {
public:
    TFindFile();

    // Always ends with "/".
    const QString& Path() const { return path_; }
    // Takes `path` only when it differs, is not empty and names an existing directory.
    void setPath(const QString& path);

    QString FileMask = "*.*";
    QSet<FindFileAttr> FileAttr{FindFileAttr::ffaAnyFile};
    bool InSubFolders = false;

    // Lists anew; entries of one folder in name order, then the subfolders'.
    const QStringList& ListFiles();
    const QStringList& Files() const { return files_; }

private:
    void listFolder(const QString& folder);

    QString path_;
    QStringList files_;
};

} // namespace vantreo
