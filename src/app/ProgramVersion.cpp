/*
 * Wraps the version macro, a string literal, in a QString.
 */
#include "app/ProgramVersion.h"

#include "BuildVersion.h"

namespace vantreo {

QString ProgramVersion()
{
    return QStringLiteral(VANTREO_BUILD_VERSION);
}

} // namespace vantreo
