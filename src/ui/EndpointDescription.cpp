/*
 * Translates a stored endpoint entry into a readable line, a picture index and an icon.
 * EntryKind() picks the branch, and the side decides how the entry's flag is worded and which
 * picture is used. Unknown kinds fall out of the switch to a common fallback.
 */
#include "ui/EndpointDescription.h"
#include "ui/Pictures.h"

#include <QStringList>

namespace vantreo {

namespace {

constexpr int kUnknownPicture = 19;

// One flag has two meanings: "T" means deleting on a source but replacing on a destination. "F" is
// worded for a destination only, and other values add nothing.
QStringList FlagWords(const QString& flag, EndpointSide side)
{
    if (side == EndpointSide::Source)
        return flag == "T" ? QStringList{"delete after copy"} : QStringList{};
    if (flag == "T")
        return {"replace existing"};
    if (flag == "F")
        return {"keep existing"};
    return {};
}

QString WithWords(const QString& text, const QStringList& words)
{
    return words.isEmpty() ? text : text + " (" + words.join(", ") + ")";
}

} // namespace

QString DescribeEndpoint(const QString& entry, EndpointSide side)
{
    switch (EntryKind(entry)) {
    case EndpointKind::File:
    case EndpointKind::Directory: {
        const PathEndpoint path = ReadPathEntry(entry);
        return WithWords(path.path, FlagWords(path.flag, side));
    }
    case EndpointKind::FtpSite: {
        // Read field by field: the password is not needed to describe the site.
        const QString host = EntryField(entry, 1);
        const QString port = EntryField(entry, 2);
        const QString user = EntryField(entry, 3);
        QString directory = EntryField(entry, 5);
        // The slash separates host and directory, and an empty directory becomes "/". A source
        // with user "u", host "h", port "21", directory "in" and both flags "T" reads "u@h:21/in
        // (delete after copy, passive)".
        if (!directory.startsWith('/'))
            directory.prepend('/');
        const QString site = (user.isEmpty() ? QString() : user + "@") + host + (port.isEmpty() ? QString() : ":" + port);
        QStringList words = FlagWords(EntryField(entry, 6), side);
        if (EntryField(entry, 7) == "T")
            words << "passive";
        return WithWords(site + directory, words);
    }
    case EndpointKind::Unknown: break;
    }
    return entry;
}

int EndpointPictureIndex(const QString& entry, EndpointSide side)
{
    const bool source = side == EndpointSide::Source;
    switch (EntryKind(entry)) {
    // These are positions in the image list, so its order must not change. Each source picture
    // lies six after its destination counterpart, as 30 and 24 here.
    case EndpointKind::FtpSite: return source ? 30 : 24;
    case EndpointKind::Directory: return source ? 29 : 23;
    case EndpointKind::File: return source ? 28 : 22;
    case EndpointKind::Unknown: break;
    }
    return kUnknownPicture;
}

QIcon EndpointIcon(const QString& entry, EndpointSide side)
{
    return ListPicture(EndpointPictureIndex(entry, side));
}

} // namespace vantreo
