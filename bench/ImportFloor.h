#pragma once
#include <QString>

namespace vantreo {

// What the import can at best cost on this database: the records of the data
// file at `file`, read and turned into parameter values beforehand (not
// timed), then per section one transaction, one prepared record statement
// with a fixed parameter layout, one execute per record and the commit, all
// straight through the Firebird client. Records whose values no parameter
// can carry go as their statement text, as the import sends them.
struct ImportFloorFigures {
    double readSeconds = 0;    // reading the file and binding the values (not part of the floor)
    double executeSeconds = 0; // the floor: prepare, execute, commit
    QByteArray executeTimes;   // its ThreadTimes figures
    qint64 records = 0;
    qint64 textRecords = 0; // sent as statement text
};

// Runs the floor into the open-able database at `database` (an embedded path).
ImportFloorFigures RunImportFloor(const QString& database, const QString& file);

} // namespace vantreo
