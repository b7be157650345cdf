#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace Firebird {
class IAttachment;
} // namespace Firebird

namespace vantreo {

class Query;

// One Firebird database connection, described by its parameter lines
// "USER NAME=", "PASSWORD=", "SQLDIALECT=" and "SERVER NAME=". A server name
// that is a plain file path opens the database inside this process (the
// embedded engine); "host:path" goes through the Firebird server on that host.
// Text travels without character-set conversion (connection set NONE), so
// column bytes reach data files exactly as stored.
class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void setParameters(const QStringList& lines);
    const QStringList& parameters() const { return parameters_; }
    // The value of the line "NAME=..." (names match without regard to case), empty when absent.
    QString parameter(const QString& name) const;
    QString serverName() const { return parameter("SERVER NAME"); }

    // Raises vantreo::Error naming the server name and the engine's reason; the
    // password never appears in the message.
    void open();
    // Closes the open queries and the connection; never fails.
    void close() noexcept;
    bool isOpen() const { return attachment_ != nullptr; }

    // Creates a new database file at the server name with the given default
    // character set and leaves the connection open. Without forced writes the
    // engine leaves flushing to the system (fast for sample and test databases).
    void create(const QString& defaultCharacterSet = "WIN1252", int pageSize = 8192, bool forcedWrites = true);

    Firebird::IAttachment* attachment() const { return attachment_; }

private:
    friend class Query;
    void registerQuery(Query* query) { queries_.append(query); }
    void unregisterQuery(Query* query) { queries_.removeAll(query); }
    void attach(bool createNew, const QString& defaultCharacterSet, int pageSize, bool forcedWrites);

    QStringList parameters_;
    Firebird::IAttachment* attachment_ = nullptr;
    QList<Query*> queries_;
};

// True for "host:path" (and "inet://..." forms): the database is reached through a server.
// A plain path, also one with a drive letter, is opened in-process.
bool IsServerName(const QString& name);

} // namespace vantreo
