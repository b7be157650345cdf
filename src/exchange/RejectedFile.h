#pragma once
#include <QDateTime>
#include <QString>

namespace vantreo {

// Name of the folder, inside the processing folder, that keeps the received
// files a task refused, so the operator can look at them and they are not
// tried again.
inline constexpr const char* kRejectedFolder = "Rejected";

// Moves a refused received file into the Rejected folder beside it, under its
// name with the moment added ("File0007_20240316_060000.dat"; "_2", "_3"...
// when that is taken), and says for the error line where it went, or that it
// stays where it is because it could not be moved.
QString MoveToRejected(const QString& file, const QDateTime& now);

} // namespace vantreo
