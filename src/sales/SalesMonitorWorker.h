#pragma once
#include "engine/Database.h"
#include "sales/SalesData.h"

#include <QString>
#include <optional>

namespace vantreo {

class AppContext;

// What one job of the worker found: the state of the two connections, the
// database files it used, and the rows it read.
struct SalesJobResult {
    bool failed = false;
    QString error;
    bool backEndOpen = false;
    bool lodrinOpen = false;
    QString backEndFile;
    QString lodrinFile;
    std::optional<SalesSnapshot> snapshot;
    std::optional<TerminalRows> terminals;
};

// The monitor's own two connections, dbSalesBackEnd (store master) and
// dbSalesLodrin (OL_SALES), and the statements run on them. Its jobs run one
// after another on the monitor's database thread; nothing here touches the
// window. Jobs catch every engine error and report it in their result.
class SalesMonitorWorker {
public:
    explicit SalesMonitorWorker(AppContext& context);

    // Opens the closed connections from the current settings, then the master
    // queries and the on-line queries; the terminal rows are those of `keepStore`
    // when it has sales rows, else of the first row.
    SalesJobResult start(const QString& keepStore);
    SalesJobResult stop();
    SalesJobResult refresh(const QString& keepStore);
    // Empties OL_SALES, then refreshes when `started`.
    SalesJobResult clear(bool started, const QString& keepStore);
    SalesJobResult terminals(const QString& store);
    // Runs `statements` in order, each committed, on the open on-line
    // connection; the first failure ends the job, rows written before it stay.
    SalesJobResult execute(const QStringList& statements);
    void closeAll() noexcept;

private:
    struct Files {
        QString backEnd;
        QString lodrin;
        bool connect = true;
    };
    Files files() const;
    void configureClosed(const Files& files);
    void openMasterQueries();
    SalesSnapshot readSnapshot(const QString& keepStore);
    TerminalRows readTerminals(const QString& store);
    SalesJobResult result(const Files& files) const;

    AppContext& context_;
    Database backEnd_; // dbSalesBackEnd
    Database lodrin_;  // dbSalesLodrin
};

} // namespace vantreo
