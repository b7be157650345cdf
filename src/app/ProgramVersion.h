#pragma once
#include <QString>

namespace vantreo {

// The version of this build: the project version and git's description of the
// checkout ("12.5.1+git174.g0754772"), the same text the package carries.
QString ProgramVersion();

} // namespace vantreo
