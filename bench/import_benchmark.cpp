// Imports a data file of MAS_STOCK records (exported from a sample back office
// in mode A) into an empty back office through ImportDataFile, side by side with
// the import's floor (the same records bound beforehand and executed straight
// through the Firebird client, bench/ImportFloor.h) and with isql-fb running the
// same statements as one script in one transaction. Each import runs in a child
// process of its own, on a fresh copy of the empty database, so its wall time,
// CPU time and peak memory are its alone.
// Usage: import_benchmark [ROWS=200000] [ROUNDS=3] [LARGER=0] [OPTIONS]
//   LARGER > 0: afterwards our import alone, once, of a file LARGER times as long
//   (the records repeated under new codes, one section): time and peak memory.
//   --file DATAFILE  import this plain data file (e.g. a whole back office exported
//                    by process_out_benchmark) instead of making a MAS_STOCK one
//   --forced-writes  the receiving database writes its pages synchronously, as a
//                    real back office does (default: off, as the samples are made)
//   --no-script      leave the isql-fb script out (it takes minutes)
//   --save-file PATH keep a copy of the data file made (for --file next time)
//   --batching       each round also imports with one transaction per section
//                    (no file key, so no batches): the cost of the batches
// Besides wall and CPU time, each import tells where its thread's time went:
// on a CPU, queued for one (other work on the machine) or blocked (the disk).
// Single steps (the child processes):
//   import_benchmark --import-once DATABASE FILE    one ImportDataFile of FILE into DATABASE
//                                                   ("-": read the records and drop them), with
//                                                   a file key as Process In gives it (batches)
//   import_benchmark --import-whole-once DATABASE FILE   the same without a key
//   import_benchmark --floor-once DATABASE FILE     the floor of FILE into DATABASE
#include "ImportFloor.h"
#include "ScriptTarget.h"
#include "ThreadTimes.h"
#include "definition/ProgramSettings.h"
#include "engine/Database.h"
#include "engine/ExportTable.h"
#include "engine/Query.h"
#include "engine/SqlScript.h"
#include "exchange/FirebirdImportTarget.h"
#include "exchange/ImportDataFile.h"
#include "exchange/ImportTarget.h"
#include "shell/AppContext.h"
#include "shell/Clock.h"
#include "shell/Error.h"
#include "shell/FileWriter.h"
#include "shell/FrontEnd.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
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

QStringList embedded(const QString& path)
{
    return {"USER NAME=SYSDBA", "PASSWORD=unused", "SQLDIALECT=3", "SERVER NAME=" + path};
}

// With a file key, as Process In imports: large sections commit in batches under the journal.
ImportSettings importSettings(const QString& folder, bool batched = true)
{
    ImportSettings settings;
    settings.task = 1;
    settings.caption = "1.Import";
    settings.flagFile = folder + "/Talviren.run";
    if (batched)
        settings.fileKey = "File0001.dat:benchmark";
    return settings;
}

struct Options {
    int rows = 200000;
    int rounds = 3;
    int larger = 0;
    QString file;
    bool forcedWrites = false;
    bool script = true;
    bool batching = false; // also each round: the import as one transaction per section
    QString saveFile; // keep the data file made, to pass it as --file next time
};

struct Workbench {
    QTemporaryDir dir;
    SystemClock clock;
    ThreadPause pause;
    NullFrontEnd frontEnd;
    AppContext context{dir.path() + "/vantreo", clock, pause, frontEnd};
    QString dataFile = dir.path() + "/File0001.dat";
    QString emptyDatabase = dir.path() + "/Empty.fdb";
    QString script = dir.path() + "/import.sql";
};

// The data file: MAS_STOCK of a seeded sender, exported in mode A, or the file
// given; then an empty receiver.
void prepare(Workbench& bench, const Options& options)
{
    const QString schema = QStringLiteral(VANTREO_SCHEMA_DIR);
    const QString sender = bench.dir.path() + "/Sender.fdb";
    const int rows = options.rows;
    if (!options.file.isEmpty()) {
        if (!QFile::copy(options.file, bench.dataFile))
            throw Error("Cannot copy " + options.file);
    } else {
        Database database;
        database.setParameters(embedded(sender));
        database.create("WIN1252", 8192, false);
        RunSqlScriptFile(database, schema + "/backoffice.sql");
        RunSqlScriptFile(database, schema + "/seed-backoffice.sql",
                         {{"STOCK_ROWS", QString::number(rows)}, {"SALES_DATE", "03/15/2024"}});
        Query query(database);
        ExportTable(bench.context, query,
                    {bench.dataFile, 1, "MAS_STOCK", "SELECT * FROM MAS_STOCK", "B", "Stock", "A", QDate(2024, 3, 15)});
    }
    QFile::remove(sender);
    Database database;
    database.setParameters(embedded(bench.emptyDatabase));
    database.create("WIN1252", 8192, options.forcedWrites);
    RunSqlScriptFile(database, schema + "/backoffice.sql");
}

struct ChildRun {
    double seconds = 0;
    long peakKib = 0;
    double cpuSeconds = 0;
    QByteArray output;
};

// Runs a program to its end through run_measured (beside this program): its
// wall time and its own peak resident memory.
ChildRun runChild(const std::vector<QByteArray>& arguments, const QString& output)
{
    const QByteArray launcher = QFile::encodeName(QCoreApplication::applicationDirPath() + "/run_measured");
    const QByteArray measured = QFile::encodeName(output + ".rusage");
    std::vector<char*> argv = {const_cast<char*>(launcher.constData()), const_cast<char*>(measured.constData())};
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray outputPath = QFile::encodeName(output);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw Error("Cannot start " + QFile::decodeName(launcher));
    int status = 0;
    const bool ended = waitpid(pid, &status, 0) == pid;
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw Error(QString(arguments.front()) + " failed; its output is in " + output);
    QFile result(QFile::decodeName(measured));
    if (!result.open(QIODevice::ReadOnly))
        throw Error("No figures from run_measured");
    const QList<QByteArray> figures = result.readAll().trimmed().split(' ');
    QFile printed(output);
    printed.open(QIODevice::ReadOnly);
    return {seconds, figures.value(0).toLong(), figures.value(2).toDouble(), printed.readAll()};
}

qint64 stockRows(const QString& path)
{
    Database database;
    database.setParameters(embedded(path));
    database.open();
    Query query(database);
    query.setSql("SELECT COUNT(*) FROM MAS_STOCK");
    query.open();
    return query.text(0).toLongLong();
}

// One child step (--import-once or --floor-once) into a fresh copy of the empty database.
ChildRun stepOnce(Workbench& bench, const QString& self, const QString& database, const QByteArray& step)
{
    QFile::remove(database);
    if (!QFile::copy(bench.emptyDatabase, database))
        throw Error("Cannot copy " + bench.emptyDatabase);
    return runChild({QFile::encodeName(self), step, QFile::encodeName(database), QFile::encodeName(bench.dataFile)},
                    bench.dir.path() + "/" + QString::fromLatin1(step.mid(2)) + ".out");
}

ChildRun importOnce(Workbench& bench, const QString& self, const QString& database)
{
    return stepOnce(bench, self, database, "--import-once");
}

ChildRun floorOnce(Workbench& bench, const QString& self, const QString& database)
{
    return stepOnce(bench, self, database, "--floor-once");
}

// The figure a child step printed after "name=".
double printed(const ChildRun& run, const char* name)
{
    const QByteArray key = QByteArray(name) + "=";
    const qsizetype at = run.output.indexOf(key);
    if (at < 0)
        throw Error("No " + QString(name) + " in " + QString::fromLocal8Bit(run.output));
    return run.output.mid(at + key.size()).split(' ').value(0).trimmed().toDouble();
}

// The ThreadTimes figures a child step printed after `label`.
QByteArray threadFigures(const ChildRun& run, const char* label)
{
    const qsizetype at = run.output.indexOf(label);
    return at < 0 ? QByteArray("-") : run.output.mid(at + qstrlen(label)).trimmed();
}

ChildRun scriptOnce(Workbench& bench, const QString& database)
{
    QFile::remove(database);
    if (!QFile::copy(bench.emptyDatabase, database))
        throw Error("Cannot copy " + bench.emptyDatabase);
    return runChild({"isql-fb", "-q", "-bail", "-u", "SYSDBA", "-i", QFile::encodeName(bench.script),
                     QFile::encodeName(database)},
                    bench.dir.path() + "/isql.out");
}

// Writes `times` copies of the file's records as one section: the header's
// RECORDNO multiplied, each copy's stock codes given a suffix of their own.
void enlarge(const QString& from, const QString& to, int times)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        throw Error("Cannot read " + from);
    FileWriter out(to);
    QList<QByteArray> definition;
    for (int i = 0; i < 4; ++i)
        definition << in.readLine();
    QList<QByteArray> header = definition[0].split('|');
    header[7] = QByteArray::number(header[7].toLongLong() * times);
    definition[0] = header.join('|');
    for (const QByteArray& line : definition)
        out.write(line.constData(), line.size());
    const qint64 records = in.pos();
    for (int copy = 0; copy < times; ++copy) {
        if (!in.seek(records))
            throw Error("Cannot read " + from);
        const QByteArray suffix = "-" + QByteArray::number(copy);
        while (!in.atEnd()) {
            QByteArray line = in.readLine();
            if (line.startsWith("#|STK")) {
                const qsizetype end = line.indexOf('|', 2);
                line.insert(end, suffix);
            }
            out.write(line.constData(), line.size());
        }
    }
    out.close();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double mib(long kib) { return kib / 1024.0; }

qint64 totalRows(const QString& path, const QStringList& tables)
{
    Database database;
    database.setParameters(embedded(path));
    database.open();
    qint64 total = 0;
    for (const QString& table : tables) {
        Query query(database);
        query.setSql("SELECT COUNT(*) FROM " + table);
        query.open();
        total += query.text(0).toLongLong();
    }
    return total;
}

// The tables the data file has sections of.
QStringList sectionTables(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error("Cannot read " + path);
    QStringList tables;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.startsWith("DB|")) {
            const QString table = QString::fromLatin1(line.split('|').value(3));
            if (!tables.contains(table))
                tables << table;
        }
    }
    return tables;
}

// Our import, its floor and the isql-fb script of the same statements,
// `rounds` times each, interleaved.
void compare(Workbench& bench, const QString& self, const Options& options)
{
    if (options.script) {
        ScriptTarget script(bench.script);
        const std::atomic_bool stop{false};
        ImportDataFile(bench.context, script, bench.dataFile, importSettings(bench.dir.path()), stop);
        script.finish();
    }
    const QString ours = bench.dir.path() + "/Ours.fdb";
    const QString floor = bench.dir.path() + "/Floor.fdb";
    const QString theirs = bench.dir.path() + "/Script.fdb";
    const QStringList tables = sectionTables(bench.dataFile);
    std::vector<double> ourSeconds, ourInside, ourCpu, floorSeconds, floorInside, floorCpu, scriptSeconds;
    std::vector<double> ourCpuInside, floorCpuInside, wholeInside, wholeCpuInside;
    long ourPeak = 0, scriptPeak = 0;
    for (int round = 1; round <= options.rounds; ++round) {
        const ChildRun a = importOnce(bench, self, ours);
        const ChildRun f = floorOnce(bench, self, floor);
        if (options.batching) {
            const ChildRun w = stepOnce(bench, self, floor, "--import-whole-once");
            wholeInside.push_back(printed(w, "seconds"));
            wholeCpuInside.push_back(printed(w, "cpu"));
            std::printf("round %d: one transaction per section %.3f s, import %s\n", round, wholeInside.back(),
                        threadFigures(w, "import:").constData());
        }
        ChildRun b;
        if (options.script)
            b = scriptOnce(bench, theirs);
        if (round == 1) {
            const qint64 rows = totalRows(ours, tables);
            if (totalRows(floor, tables) != rows || (options.script && totalRows(theirs, tables) != rows))
                throw Error("The imports left different numbers of rows");
            std::printf("rows in the receiving tables after each import: %lld\n", static_cast<long long>(rows));
        }
        ourSeconds.push_back(a.seconds);
        ourInside.push_back(printed(a, "seconds"));
        ourCpu.push_back(a.cpuSeconds);
        floorSeconds.push_back(f.seconds);
        floorInside.push_back(printed(f, "execute"));
        floorCpu.push_back(f.cpuSeconds);
        scriptSeconds.push_back(b.seconds);
        ourPeak = std::max(ourPeak, a.peakKib);
        scriptPeak = std::max(scriptPeak, b.peakKib);
        ourCpuInside.push_back(printed(a, "cpu"));
        floorCpuInside.push_back(printed(f, "cpu"));
        std::printf("round %d: ImportDataFile %.3f s (%.1f MiB, process CPU %.3f s), import %s   floor %.3f s "
                    "(read beforehand %.3f s), execute %s",
                    round, a.seconds, mib(a.peakKib), a.cpuSeconds, threadFigures(a, "import:").constData(), f.seconds,
                    printed(f, "read"), threadFigures(f, "floor:").constData());
        if (options.script)
            std::printf("   isql-fb script %.3f s (%.1f MiB)", b.seconds, mib(b.peakKib));
        std::printf("\n");
        std::fflush(stdout);
    }
    QFile::remove(theirs);
    QFile::remove(floor);
    const double inside = median(ourInside);
    const double floorTime = median(floorInside);
    std::printf("median of %d rounds: import %.3f s (its thread's CPU %.3f s), floor %.3f s (its thread's CPU %.3f s), "
                "ratio import/floor %.2f, CPU ratio %.2f\n",
                options.rounds, inside, median(ourCpuInside), floorTime, median(floorCpuInside), inside / floorTime,
                median(ourCpuInside) / median(floorCpuInside));
    if (options.batching)
        std::printf("batching: median of %d rounds: batched %.3f s (CPU %.3f s), one transaction %.3f s (CPU %.3f s), "
                    "ratio %.3f, CPU ratio %.3f\n",
                    options.rounds, inside, median(ourCpuInside), median(wholeInside), median(wholeCpuInside),
                    inside / median(wholeInside), median(ourCpuInside) / median(wholeCpuInside));
    if (options.script) {
        const double a = median(ourSeconds);
        const double b = median(scriptSeconds);
        std::printf("peak memory: ImportDataFile %.1f MiB, isql-fb script %.1f MiB\n", mib(ourPeak),
                    mib(scriptPeak));
        std::printf("median of %d rounds: ImportDataFile %.3f s, isql-fb script %.3f s, ratio ImportDataFile/isql-fb "
                    "%.2f (%.1f times faster)\n",
                    options.rounds, a, b, a / b, b / a);
    }
    std::fflush(stdout);
}

// Takes each record and does nothing with it: what the reading alone costs.
class DiscardingTarget final : public ImportTarget {
public:
    void beginSection(QChar, const SectionDefinition&) override {}
    void writeRecord(const std::vector<RecordLiteral>&) override {}
    QStringList keyColumns() const override { return {}; }
    void execute(const QString&) override {}
    void commitSection() override {}
    void rollbackSection() noexcept override {}
    void finishOnline(bool) override {}
    std::optional<StoreDescription> storeDescription(const QString&) override { return std::nullopt; }
};

int importStep(const QString& database, const QString& file, bool batched = true)
{
    if (database == "-") {
        QTemporaryDir dir;
        SystemClock clock;
        ThreadPause pause;
        NullFrontEnd frontEnd;
        AppContext context(dir.path() + "/vantreo", clock, pause, frontEnd);
        DiscardingTarget target;
        const std::atomic_bool stop{false};
        const ImportSummary summary = ImportDataFile(context, target, file, importSettings(dir.path()), stop);
        std::printf("%lld records read\n", static_cast<long long>(summary.records));
        return 0;
    }
    QTemporaryDir dir;
    SystemClock clock;
    ThreadPause pause;
    NullFrontEnd frontEnd;
    AppContext context(dir.path() + "/vantreo", clock, pause, frontEnd);
    Database receiver;
    receiver.setParameters(embedded(database));
    receiver.open();
    FirebirdImportTarget target(context, {&receiver, nullptr, nullptr, nullptr});
    const std::atomic_bool stop{false};
    QElapsedTimer timer;
    ThreadTimes times;
    times.start();
    timer.start();
    const ImportSummary summary = ImportDataFile(context, target, file, importSettings(dir.path(), batched), stop);
    std::printf("%lld records, %lld failed, %lld lines skipped, seconds=%.3f import: %s\n",
                static_cast<long long>(summary.records), static_cast<long long>(summary.failedRecords),
                static_cast<long long>(summary.skippedLines), timer.nsecsElapsed() / 1e9,
                times.figures().constData());
    return summary.failedRecords == 0 && summary.skippedLines == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    const QString step = argc > 1 ? QString(argv[1]) : QString();
    try {
        if (step == "--import-once" && argc == 4)
            return importStep(argv[2], argv[3]);
        if (step == "--import-whole-once" && argc == 4)
            return importStep(argv[2], argv[3], false);
        if (step == "--floor-once" && argc == 4) {
            const ImportFloorFigures floor = RunImportFloor(argv[2], argv[3]);
            std::printf("%lld records (%lld as statement text), read=%.3f execute=%.3f floor: %s\n",
                        static_cast<long long>(floor.records), static_cast<long long>(floor.textRecords),
                        floor.readSeconds, floor.executeSeconds, floor.executeTimes.constData());
            return 0;
        }

        Options options;
        const QStringList arguments = app.arguments().mid(1);
        QStringList positional;
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            if (arguments[i] == "--file" && i + 1 < arguments.size())
                options.file = QFileInfo(arguments[++i]).absoluteFilePath();
            else if (arguments[i] == "--forced-writes")
                options.forcedWrites = true;
            else if (arguments[i] == "--no-script")
                options.script = false;
            else if (arguments[i] == "--batching")
                options.batching = true;
            else if (arguments[i] == "--save-file" && i + 1 < arguments.size())
                options.saveFile = arguments[++i];
            else
                positional << arguments[i];
        }
        options.rows = positional.value(0, "200000").toInt();
        options.rounds = positional.value(1, "3").toInt();
        options.larger = positional.value(2, "0").toInt();
        const int rows = options.rows;
        const int larger = options.larger;
        Workbench bench;
        LoadProgramSettings(bench.context);
        QElapsedTimer timer;
        timer.start();
        prepare(bench, options);
        double load[3] = {};
        getloadavg(load, 3);
        std::printf("data file %s (%lld bytes) made in %.1f s; receiver with forced writes %s; load average %.2f "
                    "%.2f %.2f\n",
                    options.file.isEmpty() ? qPrintable(QString("of %1 MAS_STOCK records").arg(rows))
                                           : qPrintable(options.file),
                    QFileInfo(bench.dataFile).size(), timer.nsecsElapsed() / 1e9, options.forcedWrites ? "on" : "off",
                    load[0], load[1], load[2]);
        std::fflush(stdout);
        if (!options.saveFile.isEmpty() && !QFile::copy(bench.dataFile, options.saveFile))
            throw Error("Cannot keep the data file as " + options.saveFile);
        const QString ours = bench.dir.path() + "/Ours.fdb";

        if (options.rounds > 0)
            compare(bench, self, options);

        if (larger > 0 && options.file.isEmpty()) {
            const QString original = bench.dataFile + ".orig";
            QFile::rename(bench.dataFile, original);
            enlarge(original, bench.dataFile, larger);
            QFile::remove(original);
            const ChildRun run = importOnce(bench, self, ours);
            const qint64 records = qint64(rows) * larger;
            if (stockRows(ours) != records)
                throw Error("ImportDataFile left a different number of rows");
            std::printf("ImportDataFile of %lld records (%lld bytes): %.3f s, peak memory %.1f MiB\n",
                        static_cast<long long>(records), QFileInfo(bench.dataFile).size(), run.seconds,
                        mib(run.peakKib));
            const ChildRun reading = runChild({QFile::encodeName(self), "--import-once", "-",
                                               QFile::encodeName(bench.dataFile)},
                                              bench.dir.path() + "/read.out");
            std::printf("reading the same file alone: %.3f s, peak memory %.1f MiB\n", reading.seconds,
                        mib(reading.peakKib));
        }
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.text().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
