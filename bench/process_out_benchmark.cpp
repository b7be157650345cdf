// Process Out of every back-office category in mode A over a sample back office,
// side by side with
//   (a) isql-fb writing the same selects to a file, then zip -9 of that file;
//   (b) the floor: the same rows (and their text blobs) fetched through the
//       Firebird client and thrown away.
// Each contender runs as a process of its own, so its wall time and peak
// memory (/usr/bin/time's maximum resident set) are its alone.
//
// Usage: process_out_benchmark [STOCK_ROWS...]   (default 100000; several sizes
//        show whether memory stays flat as the rows grow)
// Inner modes, run by the driver: process_out_benchmark --phase NAME DIR
//        (process_out_benchmark --prepare DIR STOCK_ROWS leaves a sample in DIR for them;
//        process_out_benchmark --settings DIR only the settings, for a DIR/BackEnd.fdb made otherwise)
#include "engine/Database.h"
#include "engine/DataFileArchive.h"
#include "engine/Query.h"
#include "engine/SqlScript.h"
#include "engine/TaskDatabases.h"
#include "exchange/CategoryExport.h"
#include "exchange/ContextBindings.h"
#include "exchange/ExportCatalogue.h"
#include "exchange/ProcessOut.h"
#include "definition/RunRequest.h"
#include "exchange/TableStatements.h"
#include "shell/AppContext.h"
#include "shell/Clock.h"
#include "shell/Error.h"
#include "shell/FrontEnd.h"
#include "definition/ModeQuadruple.h"
#include "definition/ProgramSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

using namespace vantreo;

namespace {

constexpr int kTask = 1;

QStringList embedded(const QString& path)
{
    return {"USER NAME=SYSDBA", "PASSWORD=unused", "SQLDIALECT=3", "SERVER NAME=" + path};
}

QString backOffice(const QString& dir) { return dir + "/BackEnd.fdb"; }
QString processingDir(const QString& dir) { return dir + "/Data/Task0001"; }

// Every back-office category of the export in mode A, every store.
QString settingsText(const QString& dir)
{
    QString ini = "[Setting]\nLog_Events=0\n[Database]\nDB_Filename_BackEnd=" + backOffice(dir) +
                  "\n[1]\nGeneral_Task_Name=Bench\nProcessing_Type=2\nProcessing_All_Store=1\n"
                  "Processing_Directory=" + processingDir(dir) + "\n";
    for (const CategoryInfo* category : CategoriesInExportOrder())
        if (category->database == 'B')
            ini += CategoryKey(*category) + "=0,0,-1,0\n";
    return ini;
}

// The statements Process Out runs for those categories.
QStringList selects()
{
    StoreSettings stores;
    stores.allStores = true;
    const ExportFrame frame = ComputeExportFrame(QDateTime::currentDateTime(), 1, 1, std::nullopt);
    QStringList list;
    for (const CategoryInfo* category : CategoriesInExportOrder()) {
        if (category->database != 'B')
            continue;
        for (const QString& table : CategoryTables(*category, false)) {
            const QString select = BuildTableStatement(*category, table, ExportMode::All, frame, stores).select;
            if (!select.isEmpty())
                list << select;
        }
    }
    return list;
}

struct Installation {
    explicit Installation(const QString& dir) : context(dir + "/vantreo", clock, pause, frontEnd)
    {
        LoadProgramSettings(context);
    }
    SystemClock clock;
    ThreadPause pause;
    NullFrontEnd frontEnd;
    AppContext context;
};

int phaseProcessOut(const QString& dir)
{
    Installation installation(dir);
    TaskDatabases databases(installation.context);
    if (!databases.ConnectTaskDatabases(kTask, "1.Bench", true))
        throw Error("cannot open " + backOffice(dir));
    const QueryQuartet queries{databases.query('B'), databases.query('F'), databases.query('O'),
                               databases.query('T')};
    ProcessOutRequest request;
    request.definition = MakeRunRequest(installation.context, kTask, false, "1.Bench").definition;
    request.task = kTask;
    request.caption = "1.Bench";
    request.fileNumber = "1";
    QElapsedTimer timer;
    timer.start();
    ProcessOut(installation.context, queries, request);
    std::printf("%.3f\n", timer.nsecsElapsed() / 1e9);
    databases.ConnectTaskDatabases(kTask, "1.Bench", false);
    return 0;
}

// The export alone: the same category walk into a plain file, no packing.
int phaseExport(const QString& dir)
{
    Installation installation(dir);
    TaskDatabases databases(installation.context);
    if (!databases.ConnectTaskDatabases(kTask, "1.Bench", true))
        throw Error("cannot open " + backOffice(dir));
    const QueryQuartet queries{databases.query('B'), databases.query('F'), databases.query('O'),
                               databases.query('T')};
    CategoryExportInput input;
    input.dataFile = dir + "/export-only.dat";
    QFile::remove(input.dataFile);
    input.task = kTask;
    input.taskCaption = "1.Bench";
    input.frame = ComputeExportFrame(QDateTime::currentDateTime(), 1, 1, std::nullopt);
    input.stores.allStores = true;
    input.modeText = [](const CategoryInfo& category) {
        return QString(category.database == 'B' ? "0,0,-1,0" : "-1,0,0,0");
    };
    const std::atomic_bool stop{false};
    QElapsedTimer timer;
    timer.start();
    ExportCategories(input, queries, ExportTableWriter(installation.context), TaskExportLog(installation.context, kTask),
                     stop);
    std::printf("%.3f\n", timer.nsecsElapsed() / 1e9);
    return 0;
}

// Packing afterwards, as it was done before packing ran beside the export.
int phasePack(const QString& dir)
{
    ThreadPause pause;
    QElapsedTimer timer;
    timer.start();
    PackDataFile(pause, dir + "/export-only.dat", false);
    std::printf("%.3f\n", timer.nsecsElapsed() / 1e9);
    return 0;
}

// The floor: fetch every row of every statement, read each text blob, keep nothing.
int phaseFloor(const QString& dir, bool blobs)
{
    Database database;
    database.setParameters(embedded(backOffice(dir)));
    database.open();
    qint64 rows = 0, bytes = 0;
    QElapsedTimer timer;
    timer.start();
    for (const QString& sql : selects()) {
        Query query(database);
        query.setSql(sql);
        query.open(Isolation::Snapshot);
        std::vector<int> textBlobs;
        for (int i = 0; i < query.columnCount(); ++i)
            if (query.columnKind(i) == ColumnKind::Blob && query.columnSubType(i) == 1)
                textBlobs.push_back(i);
        for (; !query.eof(); query.next()) {
            ++rows;
            if (blobs)
                for (int i : textBlobs)
                    bytes += query.bytes(i).size();
        }
    }
    std::printf("%.3f %lld %lld\n", timer.nsecsElapsed() / 1e9, rows, bytes);
    return 0;
}

struct Measure {
    double seconds = 0;
    double cpuSeconds = 0; // user + system: above the wall time when two cores work
    long maxRssKb = 0;
    QByteArray output;
};

// Runs a program to its end; wall time, and peak memory of that process alone
// as /usr/bin/time measures it (wait4 of the program itself would also count
// this driver's memory, which a spawned child inherits in its figures).
Measure runProcess(const QStringList& program, const QString& stdoutFile)
{
    const QString rssFile = stdoutFile + ".rss";
    const QStringList arguments = QStringList{"/usr/bin/time", "-f", "%U %S %M", "-o", rssFile} + program;
    std::vector<QByteArray> raw;
    for (const QString& a : arguments)
        raw.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& a : raw)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray out = QFile::encodeName(stdoutFile);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        throw Error("cannot start " + arguments.first());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Measure m;
    m.seconds = timer.nsecsElapsed() / 1e9;
    QFile rss(rssFile);
    if (rss.open(QIODevice::ReadOnly))
    {
        const QStringList figures = QString::fromLatin1(rss.readAll()).trimmed().section('\n', -1).split(' ');
        m.cpuSeconds = figures.value(0).toDouble() + figures.value(1).toDouble();
        m.maxRssKb = figures.value(2).toLong();
    }
    QFile file(stdoutFile);
    if (file.open(QIODevice::ReadOnly))
        m.output = file.readAll();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw Error(program.join(' ') + " failed: " + QString::fromLocal8Bit(m.output));
    return m;
}

qint64 totalRows(const QString& dir)
{
    Database database;
    database.setParameters(embedded(backOffice(dir)));
    database.open();
    qint64 total = 0;
    for (const QString& sql : selects()) {
        Query query(database);
        query.setSql(sql);
        query.open();
        total += query.countRows();
    }
    return total;
}

void createDatabase(const QString& dir, int stockRows)
{
    Database database;
    database.setParameters(embedded(backOffice(dir)));
    database.create("WIN1252", 8192, false);
    const QString schema = QStringLiteral(VANTREO_SCHEMA_DIR);
    RunSqlScriptFile(database, schema + "/backoffice.sql");
    RunSqlScriptFile(database, schema + "/seed-backoffice.sql",
                     {{"STOCK_ROWS", QString::number(stockRows)},
                      {"SALES_DATE", QDate::currentDate().toString("MM/dd/yyyy")}});
}

void writeSettings(const QString& dir)
{
    QFile ini(dir + "/vantreo.ini");
    if (!ini.open(QIODevice::WriteOnly) || ini.write(settingsText(dir).toLatin1()) < 0 || !ini.flush())
        throw Error("cannot write the settings");
    ini.close();
}

// The sample back office and the settings that point at it.
void prepare(const QString& dir, int stockRows)
{
    createDatabase(dir, stockRows);
    writeSettings(dir);
}

void benchSize(const QString& self, int stockRows)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    QElapsedTimer timer;
    timer.start();
    prepare(dir, stockRows);
    const qint64 rows = totalRows(dir);
    std::printf("\nsample back office: STOCK_ROWS=%d, %lld rows in %lld statements, created in %.1f s\n", stockRows,
                rows, static_cast<long long>(selects().size()), timer.nsecsElapsed() / 1e9);

    const QString script = dir + "/select.sql";
    QFile scriptFile(script);
    if (!scriptFile.open(QIODevice::WriteOnly))
        throw Error("cannot write " + script);
    scriptFile.write("SET BLOB ALL;\n");
    for (const QString& sql : selects())
        scriptFile.write(sql.toLatin1() + ";\n");
    scriptFile.close();

    const QString out = dir + "/stdout.txt";
    const Measure po = runProcess({self, "--phase", "processout", dir}, out);
    const QString dataFile = processingDir(dir) + "/File0001.dat";
    const qint64 packed = QFileInfo(dataFile).size();
    const Measure ex = runProcess({self, "--phase", "export", dir}, out);
    const qint64 plain = QFileInfo(dir + "/export-only.dat").size();
    const Measure pack = runProcess({self, "--phase", "pack", dir}, out);
    QFile::remove(dir + "/export-only.dat");
    const Measure isql =
        runProcess({"isql-fb", "-q", "-u", "SYSDBA", "-o", dir + "/isql.txt", "-i", script, backOffice(dir)}, out);
    const qint64 isqlBytes = QFileInfo(dir + "/isql.txt").size();
    const Measure zip = runProcess({"zip", "-q", "-9", dir + "/isql.zip", dir + "/isql.txt"}, out);
    const qint64 zipBytes = QFileInfo(dir + "/isql.zip").size();
    QFile::remove(dir + "/isql.txt");
    const Measure floor = runProcess({self, "--phase", "floor", dir}, out);
    const Measure floorRows = runProcess({self, "--phase", "floor-rows", dir}, out);

    const double r = double(rows);
    std::printf("%-34s %9s %9s %12s %12s %14s\n", "", "wall s", "CPU s", "rows/s", "peak RSS MB", "output bytes");
    auto line = [r](const char* name, double s, double cpu, long kb, qint64 bytes) {
        std::printf("%-34s %9.2f %9.2f %12.0f %12.1f %14lld\n", name, s, cpu, r / s, kb / 1024.0,
                    static_cast<long long>(bytes));
    };
    line("Process Out (export + pack)", po.seconds, po.cpuSeconds, po.maxRssKb, packed);
    line("  export alone (plain file)", ex.seconds, ex.cpuSeconds, ex.maxRssKb, plain);
    line("  packing it afterwards", pack.seconds, pack.cpuSeconds, pack.maxRssKb, 0);
    line("  export, then packing", ex.seconds + pack.seconds, ex.cpuSeconds + pack.cpuSeconds,
         std::max(ex.maxRssKb, pack.maxRssKb), 0);
    line("(a) isql-fb to a file", isql.seconds, isql.cpuSeconds, isql.maxRssKb, isqlBytes);
    line("(a) zip -9 of that file", zip.seconds, zip.cpuSeconds, zip.maxRssKb, zipBytes);
    line("(a) isql-fb + zip -9", isql.seconds + zip.seconds, isql.cpuSeconds + zip.cpuSeconds,
         std::max(isql.maxRssKb, zip.maxRssKb), zipBytes);
    line("(b) floor: fetch rows + text blobs", floor.seconds, floor.cpuSeconds, floor.maxRssKb, 0);
    line("    fetch rows only", floorRows.seconds, floorRows.cpuSeconds, floorRows.maxRssKb, 0);
    double load[3] = {};
    if (getloadavg(load, 3) == 3)
        std::printf("load average after the runs: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    std::printf("ratios: Process Out / (a) = %.2f (target <= 0.50); export alone / floor = %.2f (target <= 1.5); "
                "export alone / rows-only floor = %.2f\n",
                po.seconds / (isql.seconds + zip.seconds), ex.seconds / floor.seconds,
                ex.seconds / floorRows.seconds);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        const QStringList args = app.arguments();
        if (args.size() == 4 && args[1] == "--phase") {
            const QString phase = args[2];
            if (phase == "processout")
                return phaseProcessOut(args[3]);
            if (phase == "export")
                return phaseExport(args[3]);
            if (phase == "pack")
                return phasePack(args[3]);
            if (phase == "floor")
                return phaseFloor(args[3], true);
            if (phase == "floor-rows")
                return phaseFloor(args[3], false);
            throw Error("unknown phase " + phase);
        }
        // Leaves a sample back office in DIR, to time the phases one by one and repeatedly.
        if (args.size() == 4 && args[1] == "--prepare") {
            prepare(args[2], args[3].toInt());
            return 0;
        }
        // The settings alone, for a back office already in DIR (e.g. made by
        // schema/create-sample-databases.sh): then --phase export DIR writes
        // DIR/export-only.dat, the whole back office as one plain data file.
        if (args.size() == 3 && args[1] == "--settings") {
            writeSettings(args[2]);
            return 0;
        }
        std::vector<int> sizes;
        for (int i = 1; i < args.size(); ++i)
            sizes.push_back(args[i].toInt());
        if (sizes.empty())
            sizes.push_back(100000);
        double load[3] = {};
        if (getloadavg(load, 3) == 3)
            std::printf("load average at start: %.2f %.2f %.2f on %d cores\n", load[0], load[1], load[2],
                        QThread::idealThreadCount());
        for (int size : sizes)
            benchSize(QFileInfo(args[0]).absoluteFilePath(), size);
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.text().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
