#pragma once
#include "engine/Transaction.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstring>
#include <memory>
#include <vector>

namespace Firebird {
class IMessageMetadata;
class IResultSet;
class IStatement;
} // namespace Firebird

namespace vantreo {

class Database;

// Kind of a result column, as the engine describes it.
enum class ColumnKind { Text, VarText, SmallInt, Integer, BigInt, Float, Double, Timestamp, Date, Time, Blob, Boolean, Other };

// One statement on one connection: its text is set, then it is either opened
// and read row by row (one row in memory at a time) or executed. An open
// query holds its own read-only transaction until it is closed; an executed
// statement runs in its own read-committed transaction, committed at once.
//
// Columns are read by name (or index) as text, number, date-time or bytes.
// Date-times come back as stored, with no time zone attached (Qt::UTC), so no
// daylight-saving rule can shift them; use their date() and time().
class Query {
public:
    explicit Query(Database& database);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // Closes the query and takes a new statement text.
    void setSql(const QString& sql);
    const QString& sql() const { return sql_; }

    // Opens the statement's rows and moves to the first. Raises vantreo::Error.
    void open(Isolation isolation = Isolation::ReadCommitted);
    // Number of rows the statement returns, counted in the open query's transaction
    // (under Isolation::Snapshot it matches the rows this query delivers).
    qint64 countRows();
    bool isOpen() const { return cursor_ != nullptr; }
    // True when the connection the query runs on is open.
    bool databaseOpen() const;
    bool eof() const { return eof_; }
    // Moves to the next row; eof() tells when there is none.
    void next();
    void close() noexcept;

    // Runs a statement that returns no rows and commits it. Raises vantreo::Error.
    void execute();

    int columnCount() const { return static_cast<int>(columns_.size()); }
    QString columnName(int index) const;
    ColumnKind columnKind(int index) const;
    int columnSubType(int index) const;
    // Index of the column (names match without regard to case), -1 when absent.
    int columnIndex(const QString& name) const;
    // As columnIndex, but raises vantreo::Error naming the missing column.
    int requireColumn(const QString& name) const;

    bool isNull(int index) const;
    // The value's bytes: character columns and blobs as stored (CHAR without its
    // trailing blanks), other types as text; empty for NULL.
    QByteArray bytes(int index) const;
    QString text(int index) const { return QString::fromLatin1(bytes(index)); }
    // Appends what bytes() returns to `out`, without a buffer of its own for
    // the value; false (nothing appended) for NULL.
    bool appendText(int index, QByteArray& out) const;
    // For writers that format many rows into a buffer of their own: the most
    // bytes appendText can append for the column, or -1 when there is no bound
    // (blobs: use appendText). Raises for an index out of range.
    qsizetype textRoom(int index) const;
    // Writes what appendText appends at `at`, which has room for textRoom(index)
    // bytes, and returns the end; nullptr for NULL. For a column with a bound, on
    // a current row: neither is checked again here.
    char* putText(int index, char* at) const;
    // Writes a TIMESTAMP or DATE as "MM/dd/yyyy HH:mm:ss" (19 bytes: no fractions
    // of a second; a DATE at midnight) at `at` and returns the end; nullptr for
    // NULL; raises for other kinds. On a current row, unchecked.
    char* putDateTime(int index, char* at) const;
    // Numeric value; 0 for NULL; raises for text that is not a number.
    double number(int index) const;
    // Date-time value (a DATE at midnight); invalid for NULL; raises for other kinds.
    QDateTime dateTime(int index) const;

    bool isNull(const QString& name) const { return isNull(requireColumn(name)); }
    QByteArray bytes(const QString& name) const { return bytes(requireColumn(name)); }
    QString text(const QString& name) const { return text(requireColumn(name)); }
    double number(const QString& name) const { return number(requireColumn(name)); }
    QDateTime dateTime(const QString& name) const { return dateTime(requireColumn(name)); }

private:
    friend class Database;

    struct Column {
        QString name;
        QString upperName;
        unsigned type = 0;
        int subType = 0;
        int scale = 0;
        unsigned length = 0;
        unsigned offset = 0;
        unsigned nullOffset = 0;
        unsigned charSet = 0;
    };

    Database& requireOpenDatabase() const;
    void describe(Firebird::IMessageMetadata* metadata);
    void fetch();
    const Column& column(int index) const;
    const unsigned char* data(const Column& column) const { return row_.data() + column.offset; }
    bool nullIn(const Column& column) const
    {
        short indicator;
        std::memcpy(&indicator, row_.data() + column.nullOffset, sizeof indicator);
        return indicator != 0;
    }
    QByteArray readBlob(const Column& column) const;

    Database* database_;
    QString sql_;
    std::unique_ptr<Transaction> transaction_;
    Firebird::IStatement* statement_ = nullptr;
    Firebird::IResultSet* cursor_ = nullptr;
    std::vector<Column> columns_;
    std::vector<unsigned char> row_;
    bool eof_ = true;
};

} // namespace vantreo
