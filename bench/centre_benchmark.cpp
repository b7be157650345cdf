// The centre's day: the daily files of STORES stores (each store's POS summary
// of the day and the masters it sends, made by Process Out itself, one task per
// store code, scrambled and packed as the stores send them) lie in the
// processing folder of the centre, and one run of its Process In task
// (`vantreo --run-task 1`, the built program) imports them all into empty
// back-office and on-line sales databases with forced writes on. Beside it, in
// the same rounds, the same files imported by one isql-fb script each (the
// statements the import would run, written beforehand, the unpacking left out).
// With --server the same again with the centre's databases on a Firebird
// server (firebird3.0-server on 127.0.0.1) instead of the embedded engine.
//
// Usage: centre_benchmark [STORES=100] [ROUNDS=1] [--server] [--no-script]
// Figures: wall and CPU seconds, files per minute, rows per second, peak memory.
#include "FirebirdTestServer.h"
#include "ScriptTarget.h"
#include "definition/ProgramSettings.h"
#include "definition/RunRequest.h"
#include "engine/DataFileArchive.h"
#include "engine/Database.h"
#include "engine/Query.h"
#include "engine/SqlScript.h"
#include "engine/TaskDatabases.h"
#include "exchange/CategoryExport.h"
#include "exchange/ImportDataFile.h"
#include "exchange/ProcessOut.h"
#include "shell/AppContext.h"
#include "shell/CipherKeys.h"
#include "shell/Clock.h"
#include "shell/Error.h"
#include "shell/FrontEnd.h"
#include "shell/Helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

using namespace vantreo;

namespace {

// Both paths are fixed at compile time by macros, so the benchmark uses the schema and program of
// the build it belongs to.
const QString kSchema = QStringLiteral(VANTREO_SCHEMA_DIR);
const QString kProgram = QStringLiteral(VANTREO_BUILD_DIR) + "/vantreo";
// The back-office tables centreRows counts. The list affects only the printed row count, not what
// is imported.
const QStringList kMasters = {"MAS_STORE_ZON", "MAS_STORE_REGION", "MAS_STORE_AREA", "MAS_STORE_GROUP",
                              "MAS_STORE",     "MAS_STORE_TERMINAL", "MAS_GROUP",    "MAS_DEPARTMENT",
                              "MAS_SUB_DEPARTMENT", "MAS_CATEGORY", "MAS_PAYMENT"};

// The order matters: CentreDatabases::parameters replaces the second entry by its index.
QStringList embedded(const QString& path)
{
    return {"USER NAME=SYSDBA", "PASSWORD=unused", "SQLDIALECT=3", "SERVER NAME=" + path};
}

// Flushes before returning, so that a write that fails late, as on a full disk, is reported here
// and not by whoever reads the file next.
void writeText(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.flush())
        throw Error("Cannot write " + path);
}

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error("Cannot read " + path);
    return QString::fromUtf8(file.readAll());
}

// `schema` is a file name inside the schema folder, while `seed` is a full path. Without a seed
// the database holds only what the schema script makes; `values` go to the seed script alone.
void createDatabase(const QStringList& parameters, const QString& schema, bool forcedWrites,
                    const QString& seed = {}, const QHash<QString, QString>& values = {})
{
    Database database;
    database.setParameters(parameters);
    database.create("WIN1252", 8192, forcedWrites);
    RunSqlScriptFile(database, kSchema + "/" + schema);
    if (!seed.isEmpty())
        RunSqlScriptFile(database, seed, values);
}

// The POS sample's seed for `stores` store codes S001, S002, ... instead of three.
QString posSeedFor(int stores, const QString& folder)
{
    // Works by replacing text in the sample seed. QString::replace changes nothing and reports
    // nothing when the text is not found, so both passages are checked first; otherwise the seed
    // would quietly keep three stores.
    QString seed = readText(kSchema + "/seed-pos.sql");
    const QString loop = "WHILE (s <= 3) DO";
    const QString code = "store = 'S00' || s;";
    if (!seed.contains(loop) || !seed.contains(code))
        throw Error("The POS seed has changed: its store loop is not found");
    seed.replace(loop, QString("WHILE (s <= %1) DO").arg(stores));
    // Pads the number to three digits, 7 to S007 and 12 to S012, which must match the
    // Processing_Store_Code lines written by makeStoreFiles. Three digits reach as far as 999
    // stores.
    seed.replace(code, "store = 'S' || LPAD(s, 3, '0');");
    const QString path = folder + "/seed-pos-stores.sql";
    writeText(path, seed);
    return path;
}

struct Stores {
    QString outbox; // the packed daily files, one per store
    qint64 bytes = 0;
};

// The stores' databases (one back office, one POS database holding every
// store's day) and one Process Out task per store, as a store's "Send sales"
// task: its POS summary of terminal T01 and the masters, scrambled.
Stores makeStoreFiles(const QString& dir, int stores)
{
    const QString store = dir + "/store";
    QDir().mkpath(store + "/db");
    // Taken once for both seeds, so that a run across midnight does not give the two databases
    // different days.
    const QString salesDate = QDate::currentDate().toString("MM/dd/yyyy");
    // Forced writes are off for the stores' databases, whose speed is no part of the comparison;
    // makeCentre turns them on.
    createDatabase(embedded(store + "/db/BackEnd.fdb"), "backoffice.sql", false, kSchema + "/seed-backoffice.sql",
                   {{"STOCK_ROWS", "40"}, {"SALES_DATE", salesDate}});
    createDatabase(embedded(store + "/db/Kirrel.fdb"), "pos.sql", false, posSeedFor(stores, store),
                   {{"SALES_PER_TERMINAL", "20"}, {"SALES_DATE", salesDate}});

    Stores made;
    made.outbox = store + "/outbox";
    QString ini = "[Setting]\nLog_Events=0\n[Database]\nDB_Filename_BackEnd=" + store +
                  "/db/BackEnd.fdb\nDB_Filename_Kirrel=" + store + "/db/Kirrel.fdb\n";
    // Each store gets a settings section named by its number, which is also its task number and
    // its data file's name. Store 7 has section 7, file name 7 and store code S007.
    for (int k = 1; k <= stores; ++k) {
        ini += QString("[%1]\nGeneral_Task_Name=Send sales\nProcessing_Type=2\nProcessing_Directory=%2\n"
                       "Processing_File_Dat=%1\nProcessing_File_Encrypt=1\nProcessing_Days=1\nProcessing_Min_Day=1\n"
                       "Processing_Store_Code=S%3\nProcessing_Terminal_Code=T01\n"
                       "Processing_File_Store_Zone=0,0,-1,0\nProcessing_File_Store_Region_Area=0,0,-1,0\n"
                       "Processing_File_Store_Group=0,0,-1,0\nProcessing_File_Store=0,0,-1,0\n"
                       "Processing_File_Group=0,0,-1,0\nProcessing_File_Department=0,0,-1,0\n"
                       "Processing_File_Category=0,0,-1,0\nProcessing_File_POS_POSKIRREL=0,-1,0,0\n"
                       "Processing_File_POS_Payment=0,0,-1,0\n")
                   .arg(k)
                   .arg(made.outbox)
                   .arg(k, 3, 10, QChar('0'));
    }
    // The settings must be on disk before LoadProgramSettings runs below.
    writeText(store + "/vantreo.ini", ini);

    SystemClock clock;
    ThreadPause pause;
    NullFrontEnd frontEnd;
    AppContext context(store + "/vantreo", clock, pause, frontEnd);
    LoadProgramSettings(context);
    TaskDatabases databases(context);
    // One TaskDatabases object serves all tasks in turn: connect, export, disconnect. The task
    // number k must be the section number written above.
    for (int k = 1; k <= stores; ++k) {
        const QString caption = QString("%1.Send sales").arg(k);
        if (!databases.ConnectTaskDatabases(k, caption, true))
            throw Error("Cannot open the store's databases");
        RunRequest run = MakeRunRequest(context, k, false, caption);
        const QueryQuartet queries{databases.query('B'), databases.query('F'), databases.query('O'),
                                   databases.query('T')};
        ProcessOut(context, queries, MakeProcessOutRequest(run));
        databases.ConnectTaskDatabases(k, caption, false);
    }
    // Only the packed size is summed here; processIn and writeScripts list the same `*.dat` files
    // again from the outbox.
    for (const QFileInfo& file : QDir(made.outbox).entryInfoList({"*.dat"}, QDir::Files))
        made.bytes += file.size();
    return made;
}

// Where the centre keeps its databases: files of its own, or a server's.
struct CentreDatabases {
    // main fills this struct by position, so a new or moved member must be followed there. With
    // the embedded engine the name and the file are the same path.
    QString backOffice;    // as the settings name it
    QString online;
    QString backOfficeFile; // the file on disk
    QString onlineFile;
    QStringList login;      // [Database] lines of the settings
    // Empty for the embedded engine; parameters() and writeScripts take that as the sign that no
    // login is needed.
    QString isqlLogin;      // USER ... PASSWORD ... for the script's CONNECT
    QStringList parameters(const QString& name) const
    {
        // Starts from the embedded list and exchanges only the password, so the user stays SYSDBA
        // on a server too.
        QStringList p = embedded(name);
        if (!isqlLogin.isEmpty())
            p[1] = "PASSWORD=" + password;
        return p;
    }
    QString password;
};

struct Centre {
    QString dir;
    QString inbox;
    CentreDatabases databases;
    // Untouched copies of the fresh databases, from which resetCentre restores both before every
    // measured run.
    QString emptyBackOffice;
    QString emptyOnline;
};

Centre makeCentre(const QString& dir, const CentreDatabases& databases)
{
    // Filled by position in the order of the struct. The inbox is the folder the task's
    // Processing_Directory names below.
    Centre centre{dir, dir + "/Data/Task0001", databases, dir + "/empty/BackEnd.fdb", dir + "/empty/Talviren.fdb"};
    QDir().mkpath(dir + "/empty");
    QDir().mkpath(centre.inbox);
    // Made where the databases live (the server's folder), then kept aside as the empty start of each round.
    createDatabase(databases.parameters(databases.backOffice), "backoffice.sql", true);
    createDatabase(databases.parameters(databases.online), "online.sql", true);
    // Copied as plain files, so both databases must be closed and fully written by now.
    // QFile::copy also fails if the target exists.
    if (!QFile::copy(databases.backOfficeFile, centre.emptyBackOffice) ||
        !QFile::copy(databases.onlineFile, centre.emptyOnline))
        throw Error("Cannot keep the empty centre databases");
    // The link puts the program beside the centre's own vantreo.ini, and processIn starts it from
    // there.
    QFile::link(kProgram, dir + "/vantreo");
    // A single task, number 1, the one `--run-task 1` names. Its Processing_File_Encrypt=1 matches
    // the stores' tasks, which scramble their files.
    writeText(dir + "/vantreo.ini",
              "[Setting]\nLog_Events=1\nTotal_Count=1\n[Database]\nDB_Connect=1\nDB_Filename_BackEnd=" +
                  databases.backOffice + "\nDB_Filename_Lodrin=" + databases.online + "\n" +
                  databases.login.join('\n') +
                  "\n[1]\nGeneral_Task_Name=Receive sales\nProcessing_Type=1\nProcessing_Directory=" + centre.inbox +
                  "\nProcessing_File_Encrypt=1\nSchedule_Type=0\n");
    return centre;
}

// Brings the centre back to its empty start, so that rounds and contenders do not build on each
// other's rows. It replaces the database files themselves, so no connection to them may be open.
void resetCentre(const Centre& centre)
{
    for (const auto& [from, to] : {std::pair{centre.emptyBackOffice, centre.databases.backOfficeFile},
                                   std::pair{centre.emptyOnline, centre.databases.onlineFile}}) {
        // QFile::copy does not overwrite, so the used database has to go first.
        QFile::remove(to);
        if (!QFile::copy(from, to))
            throw Error("Cannot copy " + from);
    }
    // Clears the `.dat.old` files of an earlier run as well; left behind, they would be counted by
    // processIn as files of the new run.
    QDir(centre.inbox).removeRecursively();
    QDir().mkpath(centre.inbox);
    QFile::remove(centre.dir + "/Data/Task0001.log");
    QDir(centre.dir + "/Log").removeRecursively();
}

struct Measure {
    double wall = 0;
    double cpu = 0;
    double peakMib = 0;
};

// Runs a command to its end under /usr/bin/time: wall, CPU and peak memory.
Measure timed(const QString& program, const QStringList& arguments, const QString& figures)
{
    QProcess process;
    // Error output of the command still reaches the console, while its normal output is discarded.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    // The format gives user seconds, system seconds and peak memory in KiB. Writing them to a file
    // keeps them apart from the command's own error output.
    process.start("/usr/bin/time", QStringList{"-f", "%U %S %M", "-o", figures, program} + arguments);
    // Waits up to 1,800,000 ms, half an hour, in place of Qt's default of 30 seconds.
    if (!process.waitForFinished(30 * 60 * 1000) || process.exitStatus() != QProcess::NormalExit)
        throw Error(program + " did not finish");
    Measure m;
    // Includes the start of the process, and is read before the figures file is opened so that
    // this adds nothing.
    m.wall = timer.nsecsElapsed() / 1e9;
    if (process.exitCode() != 0)
        throw Error(QString("%1 ended with %2").arg(program).arg(process.exitCode()));
    // Only the last line holds the figures. A line "0.52 0.08 20480" gives 0.60 CPU seconds and 20
    // MiB.
    const QStringList values = readText(figures).trimmed().split('\n').last().split(' ');
    m.cpu = values.value(0).toDouble() + values.value(1).toDouble();
    m.peakMib = values.value(2).toDouble() / 1024;
    return m;
}

// Adds up the rows of the master tables and of OL_SALES over fresh connections, outside any
// measured time.
qint64 centreRows(const Centre& centre)
{
    qint64 rows = 0;
    for (const auto& [name, tables] : {std::pair{centre.databases.backOffice, kMasters},
                                       std::pair{centre.databases.online, QStringList{"OL_SALES"}}}) {
        Database database;
        database.setParameters(centre.databases.parameters(name));
        database.open();
        for (const QString& table : tables) {
            Query query(database);
            query.setSql("SELECT COUNT(*) FROM " + table);
            query.open();
            rows += query.text(0).toLongLong();
        }
    }
    return rows;
}

// One Process In run of the centre over every store's file.
Measure processIn(const Centre& centre, const Stores& stores, int files)
{
    // Must come before the copying, since it empties the inbox. The files are copied, not moved,
    // because later rounds need them again.
    resetCentre(centre);
    for (const QFileInfo& file : QDir(stores.outbox).entryInfoList({"*.dat"}, QDir::Files))
        QFile::copy(file.filePath(), centre.inbox + "/" + file.fileName());
    const Measure m = timed(centre.dir + "/vantreo", {"--run-task", "1"}, centre.dir + "/time.txt");
    // The measure counts only if every file has left a `.dat.old` and no `.dat` remains; a run
    // that skipped files would otherwise look fast.
    const int backups = QDir(centre.inbox).entryList({"*.dat.old"}, QDir::Files).size();
    if (backups != files || !QDir(centre.inbox).entryList({"*.dat"}, QDir::Files).isEmpty())
        throw Error(QString("The centre imported %1 of %2 files").arg(backups).arg(files));
    return m;
}

// Each store's file unpacked and written as an isql-fb script of the statements
// the import runs; the records counted on the way.
QStringList writeScripts(const QString& dir, const Stores& stores, const CentreDatabases& databases,
                         qint64* records)
{
    QDir().mkpath(dir + "/scripts");
    SystemClock clock;
    ThreadPause pause;
    NullFrontEnd frontEnd;
    AppContext context(dir + "/scripts/vantreo", clock, pause, frontEnd);
    // Without a login the CONNECT names the database alone, and the user comes from the -u option
    // in runScripts.
    const auto connect = [&databases](const QString& name) {
        return "CONNECT '" + name + "'" + (databases.isqlLogin.isEmpty() ? QString() : " " + databases.isqlLogin);
    };
    // The count starts again at zero in each call, so writing scripts for two centres leaves the
    // count of one set, not the sum of both.
    QStringList scripts;
    *records = 0;
    for (const QFileInfo& file : QDir(stores.outbox).entryInfoList({"*.dat"}, QDir::Files, QDir::Name)) {
        // Unpacked beside a copy of the archive, as Process In does.
        const QString plain = dir + "/scripts/" + file.fileName();
        const QString archive = DataFileArchivePath(plain);
        // An archive left by an earlier attempt would make the copy below fail.
        QFile::remove(archive);
        if (!QFile::copy(file.filePath(), archive))
            throw Error("Cannot copy " + file.filePath());
        ExtractDataFile(archive, plain);
        QFile::remove(archive);
        const QString script = plain + ".sql";
        // Only B and O are given: ScriptTarget sends T to O and other letters to B.
        ScriptTarget target(script, {{'B', connect(databases.backOffice)}, {'O', connect(databases.online)}});
        ImportSettings settings;
        settings.task = 1;
        settings.caption = "1.Script";
        // The stores' tasks scramble their files, so the import has to undo that here.
        settings.unscramble = true;
        const std::atomic_bool stop{false};
        ImportDataFile(context, target, plain, settings, stop);
        // Closes the script before isql-fb reads it. The count added next covers records, not
        // statements passed through execute().
        target.finish();
        *records += target.records();
        QFile::remove(plain);
        scripts << script;
    }
    return scripts;
}

// Runs one isql-fb process per file, one after another, so times add up while the peak is the
// largest of them. The reset stays outside the measured time.
Measure runScripts(const Centre& centre, const QStringList& scripts)
{
    resetCentre(centre);
    Measure total;
    for (const QString& script : scripts) {
        // With -bail isql-fb stops at the first error and ends with a failure code, which timed
        // turns into an Error, so a half-run script yields no figures.
        const Measure m = timed("isql-fb", {"-q", "-bail", "-u", "SYSDBA", "-i", script}, centre.dir + "/isql.txt");
        total.wall += m.wall;
        total.cpu += m.cpu;
        total.peakMib = std::max(total.peakMib, m.peakMib);
    }
    return total;
}

// Sorts its own copy and needs at least one value. For an even number it takes the upper of the
// two middle ones: 1, 2, 3, 4 give 3.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Keeps each round's times for the median, but of the memory only the highest peak.
struct Contender {
    QString name;
    std::vector<double> wall, cpu;
    double peak = 0;
    void add(const Measure& m)
    {
        wall.push_back(m.wall);
        cpu.push_back(m.cpu);
        peak = std::max(peak, m.peakMib);
    }
};

// Both rates use the median wall time: 100 files in 20 s are 300 files a minute, and 50,000
// records are 2,500 rows a second.
void printRow(const Contender& c, int files, qint64 records)
{
    const double wall = median(c.wall);
    std::printf("%-44s %8.2f %8.2f %10.0f %10.0f %9.1f\n", qPrintable(c.name), wall, median(c.cpu), files * 60 / wall,
                records / wall, c.peak);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        QStringList positional;
        bool server = false;
        bool scripts = true;
        // The switches may stand anywhere; what remains is read by position, stores first and then
        // rounds.
        for (const QString& argument : app.arguments().mid(1)) {
            if (argument == "--server")
                server = true;
            else if (argument == "--no-script")
                scripts = false;
            else
                positional << argument;
        }
        const int stores = positional.value(0, "100").toInt();
        const int rounds = positional.value(1, "1").toInt();
        if (!QFileInfo(kProgram).isExecutable())
            throw Error("Build the program first: " + kProgram);

        // Declared before the server and the centres, so this folder is removed after they are
        // gone.
        QTemporaryDir tmp;
        const QString dir = tmp.path();
        QElapsedTimer timer;
        timer.start();
        const Stores made = makeStoreFiles(dir, stores);
        std::printf("%d store files (%lld bytes packed) made by Process Out in %.1f s\n", stores,
                    static_cast<long long>(made.bytes), timer.nsecsElapsed() / 1e9);
        std::fflush(stdout);

        std::vector<Centre> centres;
        const QString local = dir + "/centre";
        QDir().mkpath(local + "/db");
        // The three empty values at the end are settings lines, isql login and password, which the
        // embedded engine goes without.
        centres.push_back(makeCentre(local, {local + "/db/BackEnd.fdb", local + "/db/Talviren.fdb",
                                             local + "/db/BackEnd.fdb", local + "/db/Talviren.fdb", {}, {}, {}}));
        // Declared outside the `if` so that the server lives through all the rounds and ends with
        // the block.
        std::optional<test::FirebirdTestServer> firebird;
        if (server) {
            firebird.emplace();
            QString error;
            if (!firebird->start(&error))
                throw Error("The Firebird server did not start: " + error);
            const QString password = firebird->password();
            CentreDatabases onServer{firebird->databaseName("BackEnd.fdb"),
                                     firebird->databaseName("Talviren.fdb"),
                                     firebird->localPath("BackEnd.fdb"),
                                     firebird->localPath("Talviren.fdb"),
                                     {"User_Name=" + firebird->userName(),
                                      "Password=" + EncryptText(password, CipherKeys::kDatabasePasswordKey)},
                                     "USER '" + firebird->userName() + "' PASSWORD '" + password + "'",
                                     password};
            centres.push_back(makeCentre(dir + "/centre-server", onServer));
        }

        std::vector<QStringList> scriptSets;
        qint64 records = 0;
        // Each centre needs its own set, because the CONNECT statements name its databases. They
        // are written before the rounds and so cost no measured time.
        for (const Centre& centre : centres)
            scriptSets.push_back(scripts ? writeScripts(centre.dir, made, centre.databases, &records) : QStringList());
        // The rows per second need the number of records even without isql-fb runs, so a set is
        // written just to count them.
        if (!scripts) {
            qint64 unused = 0;
            writeScripts(dir + "/count", made, centres.front().databases, &unused);
            records = unused;
        }

        // Both lists run parallel to `centres`: the same index means the same centre in all three.
        std::vector<Contender> ours, theirs;
        for (const Centre& centre : centres) {
            // The address comparison works because the loop variable is a reference into the
            // vector; with a copy no centre would be found to be the first.
            const QString where = &centre == &centres.front() ? "embedded" : "server";
            ours.push_back({"Process In, " + where, {}, {}, 0});
            theirs.push_back({"isql-fb, one script a file, " + where, {}, {}, 0});
        }
        for (int round = 1; round <= rounds; ++round) {
            // Within a round the contenders take turns, so a change in the machine's load tends to
            // touch both.
            for (size_t i = 0; i < centres.size(); ++i) {
                ours[i].add(processIn(centres[i], made, stores));
                // Has to come before runScripts, which resets the databases that are counted here.
                if (round == 1)
                    std::printf("%s: %lld rows in the centre after the run\n", qPrintable(ours[i].name),
                                static_cast<long long>(centreRows(centres[i])));
                if (scripts)
                    theirs[i].add(runScripts(centres[i], scriptSets[i]));
            }
            std::printf("round %d of %d done\n", round, rounds);
            std::fflush(stdout);
        }

        // Set to zero first, so that zeros are printed if the load average cannot be read.
        double load[3] = {};
        getloadavg(load, 3);
        std::printf("\n%d files, %lld records; load average after the runs %.2f %.2f %.2f; %d rounds (medians)\n",
                    stores, static_cast<long long>(records), load[0], load[1], load[2], rounds);
        std::printf("%-44s %8s %8s %10s %10s %9s\n", "", "wall s", "CPU s", "files/min", "rows/s", "peak MiB");
        for (size_t i = 0; i < centres.size(); ++i) {
            printRow(ours[i], stores, records);
            if (scripts)
                printRow(theirs[i], stores, records);
        }
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.text().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
