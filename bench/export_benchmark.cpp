// Exports MAS_STOCK of a sample back-office database through ExportTable and
// has isql-fb write the same SELECT to a file, side by side, several rounds.
// Usage: export_benchmark [ROWS=200000] [ROUNDS=3]
// Single steps, for measuring one process from outside (bench/run-all.sh):
//   export_benchmark --create DATABASE ROWS     creates the sample database
//   export_benchmark --export-once DATABASE FILE  one ExportTable of MAS_STOCK into FILE
#include "engine/Database.h"
#include "definition/ProgramSettings.h"
#include "engine/ExportTable.h"
#include "engine/Query.h"
#include "engine/SqlScript.h"
#include "shell/AppContext.h"
#include "shell/Clock.h"
#include "shell/Error.h"
#include "shell/FrontEnd.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vantreo;

namespace {

// Both sides run this one text: ExportTable gets it in its request and main writes it into the
// isql-fb script, so a change here keeps the two comparable.
constexpr const char* kStatement = "SELECT * FROM MAS_STOCK";

QStringList embedded(const QString& path)
{
    return {"USER NAME=SYSDBA", "PASSWORD=unused", "SQLDIALECT=3", "SERVER NAME=" + path};
}

// The schema script runs before the seed script, which gets the row count and sales date as named
// values.
void createDatabase(const QString& path, int rows)
{
    Database database;
    database.setParameters(embedded(path));
    database.create("WIN1252", 8192, false);
    const QString schema = QStringLiteral(VANTREO_SCHEMA_DIR);
    RunSqlScriptFile(database, schema + "/backoffice.sql");
    RunSqlScriptFile(database, schema + "/seed-backoffice.sql",
                     {{"STOCK_ROWS", QString::number(rows)}, {"SALES_DATE", "03/15/2024"}});
}

// Times one export from connecting to disconnecting, because the isql-fb figure also includes its
// own connection. The previous round's file is deleted before the timer starts, so that work is
// not counted.
double exportTableSeconds(AppContext& context, const QString& databasePath, const QString& file)
{
    QFile::remove(file);
    QElapsedTimer timer;
    timer.start();
    Database database;
    database.setParameters(embedded(databasePath));
    database.open();
    Query query(database);
    ExportTable(context, query, {file, 1, "MAS_STOCK", kStatement, "B", "Stock", "A", QDate(2024, 3, 15)});
    database.close();
    return timer.nsecsElapsed() / 1e9;
}

// Times the whole life of an isql-fb process: start, connection, query, output and exit. The
// program must be found through PATH.
double isqlSeconds(const QString& databasePath, const QString& script, const QString& file)
{
    QFile::remove(file);
    QElapsedTimer timer;
    timer.start();
    QProcess isql;
    isql.start("isql-fb", {"-q", "-u", "SYSDBA", "-o", file, "-i", script, databasePath});
    // -1 waits without limit; the default of 30 seconds could cut off a large export. A process
    // that never started makes waitForFinished return false, so that case ends in the Error too.
    if (!isql.waitForFinished(-1) || isql.exitCode() != 0)
        throw Error("isql-fb failed: " + QString::fromLocal8Bit(isql.readAllStandardError()));
    return timer.nsecsElapsed() / 1e9;
}

// Sorts its own copy, so the caller's round order stays. Three values give index 1, the middle
// one; four give index 2, the upper of the two middle ones, with no averaging. Needs at least one
// value.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A single step takes exactly a flag and two arguments. The comparison takes at most two
    // arguments, so the forms cannot collide; anything else leaves step empty.
    const QString step = argc == 4 ? QString(argv[1]) : QString();
    if (step == "--create" || step == "--export-once") {
        try {
            if (step == "--create") {
                createDatabase(argv[2], std::atoi(argv[3]));
            } else {
                QTemporaryDir dir;
                SystemClock clock;
                ThreadPause pause;
                NullFrontEnd frontEnd;
                AppContext context(dir.path() + "/vantreo", clock, pause, frontEnd);
                std::printf("ExportTable %.3f s\n", exportTableSeconds(context, argv[2], argv[3]));
            }
        } catch (const Error& e) {
            std::fprintf(stderr, "%s\n", e.text().toLocal8Bit().constData());
            return 1;
        }
        return 0;
    }
    const int rows = argc > 1 ? std::atoi(argv[1]) : 200000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    try {
        // Database, script and both outputs live in this folder. It is declared first, so it is
        // deleted last, also when an Error leaves the block.
        QTemporaryDir dir;
        const QString databasePath = dir.path() + "/BackEnd.fdb";
        QElapsedTimer timer;
        timer.start();
        createDatabase(databasePath, rows);
        std::printf("sample database with %d MAS_STOCK rows created in %.1f s\n", rows, timer.nsecsElapsed() / 1e9);

        SystemClock clock;
        ThreadPause pause;
        NullFrontEnd frontEnd;
        AppContext context(dir.path() + "/vantreo", clock, pause, frontEnd);
        LoadProgramSettings(context);
        const QString script = dir.path() + "/select.sql";
        QFile scriptFile(script);
        if (!scriptFile.open(QIODevice::WriteOnly))
            throw Error("Cannot write " + script);
        // Text blobs printed in full, as the data file carries them.
        scriptFile.write(QByteArray("SET BLOB ALL;\n") + kStatement + ";\n");
        // Closing flushes Qt's write buffer; isql-fb is another process and would otherwise find
        // an incomplete script.
        scriptFile.close();

        const QString dataFile = dir.path() + "/File0001.dat";
        const QString isqlFile = dir.path() + "/isql.txt";
        std::vector<double> ours, theirs;
        for (int round = 1; round <= rounds; ++round) {
            // The two sides alternate within each round, so a slow spell on the machine is less
            // likely to hit only one.
            ours.push_back(exportTableSeconds(context, databasePath, dataFile));
            theirs.push_back(isqlSeconds(databasePath, script, isqlFile));
            std::printf("round %d: ExportTable %.3f s (%lld bytes)   isql-fb %.3f s (%lld bytes)\n", round,
                        ours.back(), QFileInfo(dataFile).size(), theirs.back(), QFileInfo(isqlFile).size());
        }
        const double a = median(ours);
        const double b = median(theirs);
        // A ratio below 1 means ExportTable was faster: 1.2 s against 2.4 s prints 0.50.
        std::printf("median of %d rounds: ExportTable %.3f s, isql-fb %.3f s, ratio ExportTable/isql-fb %.2f\n", rounds,
                    a, b, a / b);
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.text().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
