#pragma once
#include "definition/EndpointEntry.h"

#include <QIcon>
#include <QString>

namespace vantreo {

enum class EndpointSide { Source, Destination };

// An endpoint entry as an operator reads it: the path of a file or folder, or
// "user@host:port/directory" of an FTP site, followed by what its flags ask
// for in words: "(delete after copy)" for a source, "(replace existing)" or
// "(keep existing)" for a destination, and "passive" for an FTP site. An entry
// of no known kind is shown as stored.
QString DescribeEndpoint(const QString& entry, EndpointSide side);

// The picture index of an entry's kind in the window's image list.
int EndpointPictureIndex(const QString& entry, EndpointSide side);
QIcon EndpointIcon(const QString& entry, EndpointSide side);

} // namespace vantreo
