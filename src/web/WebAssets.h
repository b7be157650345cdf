#pragma once
#include <QByteArray>

namespace vantreo::WebAssets {

// The style sheet and the page script, built into the program: the pages load
// nothing from anywhere else.
QByteArray StyleSheet();
QByteArray Script();

} // namespace vantreo::WebAssets
