// Imports a data file of MAS_STOCK records (exported from a sample back office
// in mode A) into an empty back office through ImportDataFile, side by side with
// isql-fb running the same statements as one script in one transaction. Each
// import runs in a child process of its own, on a fresh copy of the empty
// database, so its wall time and peak memory are its alone.
// Usage: import_benchmark [ROWS=200000] [ROUNDS=3] [LARGER=0]
//   LARGER > 0: afterwards our import alone, once, of a file LARGER times as long
//   (the records repeated under new codes, one section): time and peak memory.
// Single step (the child process):
//   import_benchmark --import-once DATABASE FILE    one ImportDataFile of FILE into DATABASE
//                                                   ("-": read the records and drop them)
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

ImportSettings importSettings(const QString& folder)
{
    ImportSettings settings;
    settings.task = 1;
    settings.caption = "1.Import";
    settings.flagFile = folder + "/Talviren.run";
    return settings;
}

// Writes each record's statement text, as the import would render it, to a script.
class ScriptTarget final : public ImportTarget {
public:
    explicit ScriptTarget(const QString& path) : out_(path) {}

    void beginSection(QChar, const SectionDefinition& section) override { section_ = section; }
    void writeRecord(const std::vector<RecordLiteral>& literals) override
    {
        write(RenderStatement(section_, literals));
    }
    QStringList keyColumns() const override { return {}; }
    void execute(const QString& sql) override { write(sql); }
    void commitSection() override {}
    void rollbackSection() noexcept override {}
    void finishOnline(bool) override {}
    std::optional<StoreDescription> storeDescription(const QString&) override { return std::nullopt; }

    void finish()
    {
        out_.write("COMMIT;\n", 8);
        out_.close();
    }

private:
    void write(const QString& sql)
    {
        const QByteArray bytes = sql.toLatin1() + ";\n";
        out_.write(bytes.constData(), bytes.size());
    }

    FileWriter out_;
    SectionDefinition section_;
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

// The data file: MAS_STOCK of a seeded sender, exported in mode A; then an empty receiver.
void prepare(Workbench& bench, int rows)
{
    const QString schema = QStringLiteral(VANTREO_SCHEMA_DIR);
    const QString sender = bench.dir.path() + "/Sender.fdb";
    {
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
    database.create("WIN1252", 8192, false);
    RunSqlScriptFile(database, schema + "/backoffice.sql");
}

struct ChildRun {
    double seconds = 0;
    long peakKib = 0;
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
    return {seconds, result.readAll().split(' ').value(0).toLong()};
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

ChildRun importOnce(Workbench& bench, const QString& self, const QString& database)
{
    QFile::remove(database);
    if (!QFile::copy(bench.emptyDatabase, database))
        throw Error("Cannot copy " + bench.emptyDatabase);
    return runChild({QFile::encodeName(self), "--import-once", QFile::encodeName(database),
                     QFile::encodeName(bench.dataFile)},
                    bench.dir.path() + "/import.out");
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

// Our import and the isql-fb script of the same statements, `rounds` times each.
void compare(Workbench& bench, const QString& self, int rows, int rounds)
{
    {
        ScriptTarget script(bench.script);
        const std::atomic_bool stop{false};
        ImportDataFile(bench.context, script, bench.dataFile, importSettings(bench.dir.path()), stop);
        script.finish();
    }
    const QString ours = bench.dir.path() + "/Ours.fdb";
    const QString theirs = bench.dir.path() + "/Script.fdb";
    std::vector<double> ourSeconds, scriptSeconds;
    long ourPeak = 0, scriptPeak = 0;
    for (int round = 1; round <= rounds; ++round) {
        const ChildRun a = importOnce(bench, self, ours);
        const ChildRun b = scriptOnce(bench, theirs);
        if (round == 1 && (stockRows(ours) != rows || stockRows(theirs) != rows))
            throw Error("The imports left different numbers of rows");
        ourSeconds.push_back(a.seconds);
        scriptSeconds.push_back(b.seconds);
        ourPeak = std::max(ourPeak, a.peakKib);
        scriptPeak = std::max(scriptPeak, b.peakKib);
        std::printf("round %d: ImportDataFile %.3f s (%.1f MiB)   isql-fb script %.3f s (%.1f MiB)\n", round,
                    a.seconds, mib(a.peakKib), b.seconds, mib(b.peakKib));
    }
    QFile::remove(theirs);
    const double a = median(ourSeconds);
    const double b = median(scriptSeconds);
    std::printf("peak memory: ImportDataFile %.1f MiB, isql-fb script %.1f MiB\n", mib(ourPeak), mib(scriptPeak));
    std::printf("median of %d rounds: ImportDataFile %.3f s, isql-fb script %.3f s, ratio ImportDataFile/isql-fb "
                "%.2f (%.1f times faster)\n",
                rounds, a, b, a / b, b / a);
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

int importStep(const QString& database, const QString& file)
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
    const ImportSummary summary = ImportDataFile(context, target, file, importSettings(dir.path()), stop);
    std::printf("%lld records, %lld failed, %lld lines skipped\n", static_cast<long long>(summary.records),
                static_cast<long long>(summary.failedRecords), static_cast<long long>(summary.skippedLines));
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

        const int rows = argc > 1 ? std::atoi(argv[1]) : 200000;
        const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
        const int larger = argc > 3 ? std::atoi(argv[3]) : 0;
        Workbench bench;
        LoadProgramSettings(bench.context);
        QElapsedTimer timer;
        timer.start();
        prepare(bench, rows);
        std::printf("data file of %d MAS_STOCK records (%lld bytes) made in %.1f s\n", rows,
                    QFileInfo(bench.dataFile).size(), timer.nsecsElapsed() / 1e9);
        std::fflush(stdout);
        const QString ours = bench.dir.path() + "/Ours.fdb";

        if (rounds > 0)
            compare(bench, self, rows, rounds);

        if (larger > 0) {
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
