/*
 * Runs the sales monitor's database jobs on two connections: a back end queried for the store
 * master tables, and an on-line one that supplies the rows the monitor shows. A job takes the file
 * paths and the connect flag from the settings, does its work and returns a SalesJobResult with
 * the connection states plus rows or an error text. The private helpers let engine errors pass
 * through, and the jobs turn them into a failed result. refresh(), terminals() and execute() open
 * no connection, so they rely on an earlier start() or clear() having opened the on-line one.
 */
#include "sales/SalesMonitorWorker.h"
#include "definition/SettingsKeys.h"
#include "engine/DatabaseLogin.h"
#include "engine/Query.h"
#include "sales/SalesQueries.h"
#include "shell/AppContext.h"
#include "shell/Error.h"
#include "shell/Helpers.h"
#include "shell/Texts.h"
#include "shell/Windows1252.h"

#include <QHash>

namespace vantreo {

namespace {

QString textOf(const Query& query, int column)
{
    return DecodeWindows1252(query.bytes(column));
}

MeasureValues measuresOf(const Query& query, const std::array<int, kMeasureCount>& columns)
{
    // Starting from null values keeps a NULL column apart from a real 0; the sales table depends
    // on that when it sorts NULLs first.
    MeasureValues values = NullMeasures();
    for (int m = 0; m < kMeasureCount; ++m) {
        if (!query.isNull(columns[m]))
            values[m] = query.number(columns[m]);
    }
    return values;
}

// Entry m holds the position of measure m in the order of SalesMeasures(), so measuresOf() can
// fill its values by the same index. Callers look the positions up once on the opened query and
// reuse them for every row.
std::array<int, kMeasureCount> measureColumns(const Query& query)
{
    std::array<int, kMeasureCount> columns{};
    for (int m = 0; m < kMeasureCount; ++m)
        columns[m] = query.requireColumn(SalesMeasures()[m].column);
    return columns;
}

QList<TerminalRow> readTerminalRows(Database& database, const QString& sql)
{
    Query query(database);
    query.setSql(sql);
    query.open();
    const int terminal = query.requireColumn("O_TERMINAL");
    const int closeDate = query.requireColumn("O_CLOSEDATE");
    const auto measures = measureColumns(query);
    QList<TerminalRow> rows;
    for (; !query.eof(); query.next())
        rows.append({textOf(query, terminal), query.dateTime(closeDate), measuresOf(query, measures)});
    return rows;
}

// Grouping by one key gives one row per key value. The key is selected without an alias, so the
// same text serves to find its column in the result.
QList<SummaryRow> readSummary(Database& database, const QString& key)
{
    Query query(database);
    query.setSql(SalesQueries::Summary({key}));
    query.open();
    const int keyColumn = query.requireColumn(key);
    const auto measures = measureColumns(query);
    QList<SummaryRow> rows;
    for (; !query.eof(); query.next())
        rows.append({textOf(query, keyColumn), measuresOf(query, measures)});
    return rows;
}

} // namespace

SalesMonitorWorker::SalesMonitorWorker(AppContext& context) : context_(context) {}

SalesMonitorWorker::Files SalesMonitorWorker::files() const
{
    const Settings& settings = context_.settings;
    return {NormalizePath(ReadKey(settings, Key::DatabaseSection, Key::DbFilenameBackEnd)),
            NormalizePath(ReadKey(settings, Key::DatabaseSection, Key::DbFilenameLodrin)),
            ReadKey(settings, Key::DatabaseSection, Key::DbConnect)};
}

// Only a connection that is not open receives parameters. An open one keeps those it was opened
// with, so a changed path or login reaches it only after it has been closed.
void SalesMonitorWorker::configureClosed(const Files& files)
{
    const DatabaseLogin login = DatabaseLogin::fromSettings(context_.settings);
    if (!backEnd_.isOpen()) {
        backEnd_.close();
        backEnd_.setParameters(ConnectionParameters(login, files.backEnd));
    }
    if (!lodrin_.isOpen()) {
        lodrin_.close();
        lodrin_.setParameters(ConnectionParameters(login, files.lodrin));
    }
}

void SalesMonitorWorker::openMasterQueries()
{
    // Opened with the monitor as the store master's check; no view shows them.
    for (const QString& sql : SalesQueries::MasterQueries()) {
        // The rows are dropped at the end of each pass; what matters is whether opening succeeds.
        // An error leaves the loop and ends the calling job.
        Query query(backEnd_);
        query.setSql(sql);
        query.open();
    }
}

SalesSnapshot SalesMonitorWorker::readSnapshot(const QString& keepStore)
{
    SalesSnapshot snapshot;

    struct StoreNames {
        QString description, zone, region, area, group;
    };
    // Names by store code, filled first so that the sales rows below can be completed without
    // another query per row.
    QHash<QString, StoreNames> stores;
    {
        Query query(lodrin_);
        query.setSql(SalesQueries::StoreList());
        query.open();
        const int code = query.requireColumn("M_CODE");
        const int names[] = {query.requireColumn("M_DESC"), query.requireColumn("M_STORE_ZON"),
                             query.requireColumn("M_STORE_REGION"), query.requireColumn("M_STORE_AREA"),
                             query.requireColumn("M_STORE_GROUP")};
        for (; !query.eof(); query.next()) {
            const QString store = textOf(query, code);
            // The list is distinct over the code and all names together, so a store stored with
            // two descriptions comes back as two rows.
            if (stores.contains(store))
                continue; // the first row of a store is the one a lookup finds
            stores.insert(store, {textOf(query, names[0]), textOf(query, names[1]), textOf(query, names[2]),
                                  textOf(query, names[3]), textOf(query, names[4])});
        }
    }
    {
        Query query(lodrin_);
        query.setSql(SalesQueries::Summary(SalesQueries::SalesKeys));
        query.open();
        const int store = query.requireColumn("O_STORE");
        const int closeDate = query.requireColumn("O_CLOSEDATE");
        const auto measures = measureColumns(query);
        for (; !query.eof(); query.next()) {
            SalesRow row;
            row.store = textOf(query, store);
            row.closeDate = query.dateTime(closeDate);
            row.values = measuresOf(query, measures);
            // A code not in the hash yields a default StoreNames, which leaves the name fields of
            // the row empty instead of failing.
            const StoreNames names = stores.value(row.store);
            row.description = names.description;
            row.zone = names.zone;
            row.region = names.region;
            row.area = names.area;
            row.group = names.group;
            snapshot.sales.append(std::move(row));
        }
    }

    // The terminal queries follow the current sales row: the kept store's first row, else the first row.
    QString current;
    for (const SalesRow& row : snapshot.sales) {
        // With sales rows for stores 01 and 02, a keepStore of 02 selects 02, while 07 matches
        // nothing and the fallback below selects 01.
        if (row.store == keepStore) {
            current = row.store;
            break;
        }
    }
    if (current.isNull() && !snapshot.sales.isEmpty())
        current = snapshot.sales.first().store;
    // Without any sales rows there is no current store, so no terminal query runs and the snapshot
    // keeps its default terminal fields.
    if (!current.isNull()) {
        TerminalRows rows = readTerminals(current);
        snapshot.terminalStore = rows.store;
        snapshot.terminals = std::move(rows.terminals);
    }

    for (int chart = 0; chart < kSummaryChartCount; ++chart)
        snapshot.charts[chart] = readSummary(lodrin_, SalesQueries::ChartKeys[chart]);
    return snapshot;
}

// The store travels with its rows, so whoever receives the result can tell which store they belong
// to.
TerminalRows SalesMonitorWorker::readTerminals(const QString& store)
{
    return {store, readTerminalRows(lodrin_, SalesQueries::Terminal(store))};
}

// The open flags are sampled at the moment of the call, so a job must call this after the work
// that may open or close a connection.
SalesJobResult SalesMonitorWorker::result(const Files& files) const
{
    SalesJobResult result;
    result.backEndOpen = backEnd_.isOpen();
    result.lodrinOpen = lodrin_.isOpen();
    result.backEndFile = files.backEnd;
    result.lodrinFile = files.lodrin;
    return result;
}

SalesJobResult SalesMonitorWorker::start(const QString& keepStore)
{
    const Files f = files();
    configureClosed(f);
    std::optional<SalesSnapshot> snapshot;
    QString error;
    try {
        // An empty path or a switched-off connect flag skips that database without counting as a
        // failure. Both databases share one try block, so an error on the back end also skips the
        // on-line part and leaves the snapshot unset.
        if (!f.backEnd.isEmpty() && f.connect) {
            if (!backEnd_.isOpen())
                backEnd_.open();
            openMasterQueries();
        }
        if (!f.lodrin.isEmpty() && f.connect) {
            if (!lodrin_.isOpen())
                lodrin_.open();
            snapshot = readSnapshot(keepStore);
        }
    } catch (const Error& e) {
        error = e.text();
    }
    // Built after the try block, so that after a failure the flags still show which connections
    // did open.
    SalesJobResult r = result(f);
    r.failed = !error.isNull();
    r.error = error;
    r.snapshot = std::move(snapshot);
    return r;
}

SalesJobResult SalesMonitorWorker::stop()
{
    // Closing comes first so that the result reports both connections as they are after the stop.
    closeAll();
    return result(files());
}

SalesJobResult SalesMonitorWorker::refresh(const QString& keepStore)
{
    const Files f = files();
    SalesJobResult r;
    try {
        // A closed back end only skips the master check; the on-line rows are read regardless.
        if (backEnd_.isOpen())
            openMasterQueries();
        SalesSnapshot snapshot = readSnapshot(keepStore);
        r = result(f);
        r.snapshot = std::move(snapshot);
    } catch (const Error& e) {
        r = result(f);
        r.failed = true;
        r.error = e.text();
    }
    return r;
}

SalesJobResult SalesMonitorWorker::clear(bool started, const QString& keepStore)
{
    const Files f = files();
    // Nothing to clear without a usable database: the result is not marked failed and carries no
    // snapshot.
    if (f.lodrin.isEmpty() || !f.connect)
        return result(f);
    try {
        // Unlike refresh(), clearing also works before start(): the connection is configured and
        // opened on demand, and stays open afterwards.
        if (!lodrin_.isOpen()) {
            configureClosed(f);
            lodrin_.open();
        }
        Query query(lodrin_);
        query.setSql(SalesQueries::ClearStatement);
        query.execute();
    } catch (const Error& e) {
        SalesJobResult r = result(f);
        r.failed = true;
        r.error = e.text();
        return r;
    }
    // refresh() catches its own errors, so it can run outside the try block; its result then
    // stands for the whole job.
    return started ? refresh(keepStore) : result(f);
}

SalesJobResult SalesMonitorWorker::terminals(const QString& store)
{
    const Files f = files();
    try {
        TerminalRows rows = readTerminals(store);
        SalesJobResult r = result(f);
        r.terminals = std::move(rows);
        return r;
    } catch (const Error& e) {
        SalesJobResult r = result(f);
        r.failed = true;
        r.error = e.text();
        return r;
    }
}

SalesJobResult SalesMonitorWorker::execute(const QStringList& statements)
{
    const Files f = files();
    SalesJobResult r = result(f);
    // Checked up front so that a closed connection gives a message naming the database file, and
    // none of the statements is tried.
    if (!lodrin_.isOpen()) {
        r.failed = true;
        r.error = QString(Texts::DatabaseText) + " " + f.lodrin + " " + Texts::NotConnected;
        return r;
    }
    try {
        Query query(lodrin_);
        for (const QString& statement : statements) {
            query.setSql(statement);
            query.execute();
        }
    } catch (const Error& e) {
        r.failed = true;
        r.error = e.text();
    }
    return r;
}

void SalesMonitorWorker::closeAll() noexcept
{
    backEnd_.close();
    lodrin_.close();
}

} // namespace vantreo
