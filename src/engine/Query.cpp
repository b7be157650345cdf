/*
 * Runs SQL text on a Database and decodes the rows it returns. open() starts a read-only
 * transaction, prepares the statement, lets describe() record where each column lies in the row
 * buffer, and fetches the first row; next() then overwrites that buffer with the following one.
 * The value accessors decode straight from the buffer, so they are valid only between open() and
 * the end of the rows. execute() is the separate path for statements without rows, in a read-write
 * transaction that it commits itself. Firebird failures leave as Error, after whatever was opened
 * has been released.
 */
#include "engine/Query.h"
#include "engine/Database.h"
#include "engine/FirebirdStatus.h"
#include "engine/ValueText.h"
#include "shell/Error.h"

#include <charconv>
#include <cstring>

namespace vantreo {

using Firebird::FbException;
using Firebird::IStatement;
using Firebird::IStatus;

namespace {

// In dialect 3 DATE, TIME and TIMESTAMP are separate types, which the type switches below rely on.
constexpr unsigned kDialect = 3;
// Firebird's id for OCTETS, raw bytes in which a trailing 0x20 may be data and must not be trimmed
// as padding.
constexpr unsigned kOctetsCharSet = 1;
// The longest shortest-form float or double ("-2.2250738585072014e-308" is 24).
constexpr int kNumberRoom = 32;

// Copies the value out of the row buffer, because a cast pointer could be misaligned there and
// would break the aliasing rules.
template <typename T>
T load(const unsigned char* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

QByteArray statementBytes(const QString& sql)
{
    // Statements carry data-file text byte for byte (connection character set NONE).
    return sql.toLatin1();
}

// Writes the shortest form that reads back as the same value, without a terminating zero, and
// returns the end. The caller must provide kNumberRoom characters at the target.
template <typename T>
char* putNumber(char* at, T value)
{
    return std::to_chars(at, at + kNumberRoom, value).ptr;
}

// ".ffff" of a time's fractions of a second, nothing when there are none.
char* putFraction(char* at, unsigned units)
{
    // Firebird counts time in ten-thousandths of a second, so the remainder is the fraction:
    // 1234567 units leave 4567 and give ".4567", while a remainder of 50 gives ".0050" with its
    // leading zeros kept.
    const unsigned fraction = units % 10000;
    if (fraction == 0)
        return at;
    at[0] = '.';
    at[1] = static_cast<char>('0' + fraction / 1000);
    at[2] = static_cast<char>('0' + fraction / 100 % 10);
    at[3] = static_cast<char>('0' + fraction / 10 % 10);
    at[4] = static_cast<char>('0' + fraction % 10);
    return at + 5;
}

} // namespace

// Registering puts the query on the list of those the database closes before its connection ends.
Query::Query(Database& database) : database_(&database)
{
    database.registerQuery(this);
}

Query::~Query()
{
    close();
    if (database_)
        database_->unregisterQuery(this);
}

// The old cursor is closed first, so sql_ is the text of the open statement for as long as one is
// open; countRows() builds on that.
void Query::setSql(const QString& sql)
{
    close();
    sql_ = sql;
}

bool Query::databaseOpen() const
{
    return database_ && database_->isOpen();
}

Database& Query::requireOpenDatabase() const
{
    if (!database_ || !database_->isOpen())
        throw Error("Database not connected");
    return *database_;
}

// Starts over from the first row when the query is already open. On any failure the query ends up
// closed, with no handle left behind.
void Query::open(Isolation isolation)
{
    close();
    // Checked before anything is acquired, so a missing connection raises with nothing to release.
    Database& database = requireOpenDatabase();
    fb::Status status;
    Firebird::IMessageMetadata* metadata = nullptr;
    try {
        transaction_ = std::make_unique<Transaction>(database.attachment(), isolation, Access::ReadOnly);
        const QByteArray text = statementBytes(sql_);
        statement_ = database.attachment()->prepare(status.get(), transaction_->handle(), 0, text.constData(),
                                                    kDialect, IStatement::PREPARE_PREFETCH_METADATA);
        // Refuses a statement without a cursor, such as an update, before it runs. This Error is
        // no FbException and is cleaned up by the last handler below.
        if (!(statement_->getFlags(status.get()) & IStatement::FLAG_HAS_CURSOR))
            throw Error("The statement returns no rows");
        metadata = statement_->getOutputMetadata(status.get());
        describe(metadata);
        // The cursor delivers rows in the layout of this same metadata, which is what makes the
        // offsets from describe() fit the buffer.
        cursor_ = statement_->openCursor(status.get(), transaction_->handle(), nullptr, nullptr, metadata, 0);
        metadata->release();
        // Cleared because fetch() can still throw, and the handlers would then release the
        // metadata a second time.
        metadata = nullptr;
        // Fetching here makes eof() meaningful straight away: an empty result is at its end before
        // the first next().
        fetch();
    } catch (const FbException& failure) {
        if (metadata)
            metadata->release();
        close();
        throw Error(fb::ErrorText(failure));
    } catch (...) {
        if (metadata)
            metadata->release();
        close();
        throw;
    }
}

// Records name, type and position of each output column and sizes the row buffer to one whole
// message.
void Query::describe(Firebird::IMessageMetadata* metadata)
{
    fb::Status status;
    const unsigned count = metadata->getCount(status.get());
    columns_.clear();
    columns_.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        Column c;
        c.name = QString::fromLatin1(metadata->getAlias(status.get(), i));
        if (c.name.isEmpty())
            c.name = QString::fromLatin1(metadata->getField(status.get(), i));
        // Folded once here, so that columnIndex() need not convert each column name at every
        // lookup.
        c.upperName = c.name.toUpper();
        // The lowest bit of a Firebird type code only marks the column as nullable. Clearing it
        // turns 449 into 448, SQL_VARYING, so the switches need one case per type.
        c.type = metadata->getType(status.get(), i) & ~1u;
        c.subType = metadata->getSubType(status.get(), i);
        c.scale = metadata->getScale(status.get(), i);
        c.length = metadata->getLength(status.get(), i);
        c.offset = metadata->getOffset(status.get(), i);
        c.nullOffset = metadata->getNullOffset(status.get(), i);
        c.charSet = metadata->getCharSet(status.get(), i);
        columns_.push_back(std::move(c));
    }
    row_.assign(metadata->getMessageLength(status.get()), 0);
}

void Query::fetch()
{
    fb::Status status;
    try {
        // Anything but RESULT_OK means there is no new row in the buffer.
        eof_ = cursor_->fetchNext(status.get(), row_.data()) != IStatus::RESULT_OK;
    } catch (const FbException& failure) {
        // A failed fetch also ends the rows: isNull() then refuses the buffer's contents and
        // next() does not try again.
        eof_ = true;
        throw Error(fb::ErrorText(failure));
    }
}

void Query::next()
{
    if (!cursor_ || eof_)
        return;
    fetch();
}

// Counts by wrapping the statement in a Count(*), leaving the cursor where it is. It runs in the
// transaction of the open cursor, so under Snapshot isolation the count matches the rows being
// read.
qint64 Query::countRows()
{
    if (!transaction_)
        throw Error("The query is not open");
    Database& database = requireOpenDatabase();
    const QByteArray text = statementBytes("Select Count(*) From (" + sql_ + ")");
    fb::Status status;
    IStatement* counter = nullptr;
    Firebird::IMessageMetadata* metadata = nullptr;
    try {
        counter = database.attachment()->prepare(status.get(), transaction_->handle(), 0, text.constData(), kDialect,
                                                 IStatement::PREPARE_PREFETCH_METADATA);
        metadata = counter->getOutputMetadata(status.get());
        std::vector<unsigned char> message(metadata->getMessageLength(status.get()), 0);
        const unsigned offset = metadata->getOffset(status.get(), 0);
        // A count returns exactly one row, so execute() can fill the buffer directly without a
        // cursor.
        counter->execute(status.get(), transaction_->handle(), nullptr, nullptr, metadata, message.data());
        // Count(*) is a BIGINT, hence the eight-byte read.
        const qint64 count = load<qint64>(message.data() + offset);
        metadata->release();
        counter->free(status.get());
        return count;
    } catch (const FbException& failure) {
        if (metadata)
            metadata->release();
        if (counter)
            counter->release();
        throw Error(fb::ErrorText(failure));
    }
}

// Ends things in reverse order of their creation: the cursor needs the statement, and both need
// the transaction. It may be called at any stage, also after an open() that failed halfway,
// because null handles are skipped. columns_ stays filled, so names and kinds remain readable,
// while eof_ bars access to values.
void Query::close() noexcept
{
    fb::EndElseRelease(cursor_, [](auto* cursor, auto* status) { cursor->close(status); });
    fb::EndElseRelease(statement_, [](auto* statement, auto* status) { statement->free(status); });
    if (transaction_) {
        try {
            transaction_->commit();
        } catch (const Error&) {
            // Nothing was written: a failed commit of a read-only transaction loses nothing.
        }
        transaction_.reset();
    }
    eof_ = true;
}

void Query::execute()
{
    close();
    Database& database = requireOpenDatabase();
    Transaction transaction(database.attachment(), Isolation::ReadCommitted, Access::ReadWrite);
    fb::Status status;
    try {
        const QByteArray text = statementBytes(sql_);
        // The null arguments mean that the statement takes no parameters and hands back no row.
        database.attachment()->execute(status.get(), transaction.handle(), 0, text.constData(), kDialect, nullptr,
                                       nullptr, nullptr, nullptr);
    } catch (const FbException& failure) {
        throw Error(fb::ErrorText(failure));
    }
    // Reached only when the statement succeeded; a failure leaves by exception without a commit.
    transaction.commit();
}

const Query::Column& Query::column(int index) const
{
    if (index < 0 || index >= columnCount())
        throw Error(QString("No column %1").arg(index));
    return columns_[static_cast<size_t>(index)];
}

QString Query::columnName(int index) const
{
    return column(index).name;
}

// NUMERIC and DECIMAL columns show up as the integer kind that stores them: a NUMERIC(9,2) is
// reported as Integer, and its scale is not visible here.
ColumnKind Query::columnKind(int index) const
{
    switch (column(index).type) {
    case SQL_TEXT: return ColumnKind::Text;
    case SQL_VARYING: return ColumnKind::VarText;
    case SQL_SHORT: return ColumnKind::SmallInt;
    case SQL_LONG: return ColumnKind::Integer;
    case SQL_INT64: return ColumnKind::BigInt;
    case SQL_FLOAT: return ColumnKind::Float;
    case SQL_DOUBLE: return ColumnKind::Double;
    case SQL_TIMESTAMP: return ColumnKind::Timestamp;
    case SQL_TYPE_DATE: return ColumnKind::Date;
    case SQL_TYPE_TIME: return ColumnKind::Time;
    case SQL_BLOB: return ColumnKind::Blob;
    case SQL_BOOLEAN: return ColumnKind::Boolean;
    default: return ColumnKind::Other;
    }
}

int Query::columnSubType(int index) const
{
    return column(index).subType;
}

// Ignores case, and the first match wins when several columns share a name. Returns -1 for an
// unknown name, where requireColumn() raises.
int Query::columnIndex(const QString& name) const
{
    const QString wanted = name.toUpper();
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].upperName == wanted)
            return static_cast<int>(i);
    }
    return -1;
}

int Query::requireColumn(const QString& name) const
{
    const int index = columnIndex(name);
    if (index < 0)
        throw Error("Field '" + name + "' not found");
    return index;
}

// Also the guard of bytes(), appendText(), number() and dateTime(): each calls it first, so a bad
// index or a missing row raises before the buffer is touched.
bool Query::isNull(int index) const
{
    const Column& c = column(index);
    if (!cursor_ || eof_)
        throw Error("No current row");
    return nullIn(c);
}

QByteArray Query::readBlob(const Column& c) const
{
    Database& database = requireOpenDatabase();
    // The row holds only the blob's id; the contents are fetched separately, within the
    // transaction that produced the row.
    ISC_QUAD id = load<ISC_QUAD>(data(c));
    fb::Status status;
    Firebird::IBlob* blob = nullptr;
    QByteArray contents;
    try {
        blob = database.attachment()->openBlob(status.get(), transaction_->handle(), &id, 0, nullptr);
        char buffer[32768];
        for (;;) {
            unsigned got = 0;
            const int result = blob->getSegment(status.get(), sizeof buffer, buffer, &got);
            // RESULT_SEGMENT means the segment is larger than the buffer and continues in the next
            // call: one of 40000 bytes arrives as 32768 and then 7232. The pieces are joined
            // without any mark between segments.
            if (result == IStatus::RESULT_OK || result == IStatus::RESULT_SEGMENT)
                contents.append(buffer, got);
            else
                break;
        }
        blob->close(status.get());
        return contents;
    } catch (const FbException& failure) {
        if (blob)
            blob->release();
        throw Error("Cannot read blob " + c.name + ": " + fb::ErrorText(failure));
    }
}

// Gives a null column the same empty result as an empty text; only isNull() tells them apart.
QByteArray Query::bytes(int index) const
{
    if (isNull(index))
        return {};
    const Column& c = column(index);
    const unsigned char* at = data(c);
    switch (c.type) {
    case SQL_TEXT: {
        qsizetype length = c.length;
        // A CHAR comes padded with blanks to its full length, so "AB" in a CHAR(5) is cut back to
        // two bytes. Blanks stored at the end cannot be told from padding and go too.
        if (c.charSet != kOctetsCharSet) {
            while (length > 0 && at[length - 1] == ' ')
                --length;
        }
        return QByteArray(reinterpret_cast<const char*>(at), length);
    }
    case SQL_VARYING:
        // A VARCHAR starts with a two-byte length, followed by that many bytes of text.
        return QByteArray(reinterpret_cast<const char*>(at) + 2, load<unsigned short>(at));
    case SQL_SHORT: return ValueText::ScaledInteger(load<short>(at), c.scale);
    case SQL_LONG: return ValueText::ScaledInteger(load<int>(at), c.scale);
    case SQL_INT64: return ValueText::ScaledInteger(load<qint64>(at), c.scale);
    case SQL_FLOAT: return ValueText::Float(load<float>(at));
    case SQL_DOUBLE: return ValueText::Double(load<double>(at));
    case SQL_TYPE_DATE: return ValueText::Date(ValueText::DateFromDays(load<int>(at)));
    case SQL_TYPE_TIME: return ValueText::Time(load<unsigned>(at));
    case SQL_TIMESTAMP: {
        const ISC_TIMESTAMP stamp = load<ISC_TIMESTAMP>(at);
        // The fraction is split off so that the time is formatted in whole seconds; it is appended
        // only when not zero, padded to four digits, so 50 becomes ".0050".
        const unsigned fraction = stamp.timestamp_time % 10000;
        QByteArray text = ValueText::Date(ValueText::DateFromDays(stamp.timestamp_date)) + " " +
                          ValueText::Time(stamp.timestamp_time - fraction);
        if (fraction)
            text += "." + QByteArray::number(fraction).rightJustified(4, '0');
        return text;
    }
    case SQL_BLOB: return readBlob(c);
    case SQL_BOOLEAN: return load<unsigned char>(at) ? "TRUE" : "FALSE";
    default: throw Error("Field '" + c.name + QString("' has an unsupported type %1").arg(c.type));
    }
}

// The most characters putText() may write for the column, judged by its type and not by the
// current value. A time's 13 and a timestamp's 24 include the five of putFraction(). Blobs and
// unsupported types have no bound and give -1.
qsizetype Query::textRoom(int index) const
{
    const Column& c = column(index);
    switch (c.type) {
    case SQL_TEXT:
    case SQL_VARYING: return c.length;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: return ValueText::ScaledIntegerRoom(c.scale);
    case SQL_FLOAT:
    case SQL_DOUBLE: return kNumberRoom;
    case SQL_TYPE_DATE: return 10;
    case SQL_TYPE_TIME: return 13;
    case SQL_TIMESTAMP: return 24;
    case SQL_BOOLEAN: return 5;
    default: return -1;
    }
}

// The unchecked fast path: the caller must ensure a valid index, a current row and textRoom(index)
// characters at the target. Returns the end of the text, which gets no terminating zero, or a null
// pointer for a null column.
char* Query::putText(int index, char* at) const
{
    const Column& c = columns_[static_cast<size_t>(index)];
    if (nullIn(c))
        return nullptr;
    const unsigned char* value = data(c);
    switch (c.type) {
    case SQL_TEXT: {
        size_t length = c.length;
        if (c.charSet != kOctetsCharSet) {
            while (length > 0 && value[length - 1] == ' ')
                --length;
        }
        std::memcpy(at, value, length);
        return at + length;
    }
    case SQL_VARYING: {
        const size_t length = load<unsigned short>(value);
        std::memcpy(at, value + 2, length);
        return at + length;
    }
    case SQL_SHORT: return ValueText::PutScaledInteger(at, load<short>(value), c.scale);
    case SQL_LONG: return ValueText::PutScaledInteger(at, load<int>(value), c.scale);
    case SQL_INT64: return ValueText::PutScaledInteger(at, load<qint64>(value), c.scale);
    case SQL_FLOAT: return putNumber(at, load<float>(value));
    case SQL_DOUBLE: return ValueText::PutDouble(at, load<double>(value));
    case SQL_TYPE_DATE: return ValueText::PutDate(at, load<int>(value));
    case SQL_TYPE_TIME: {
        const unsigned units = load<unsigned>(value);
        return putFraction(ValueText::PutTime(at, units), units);
    }
    case SQL_TIMESTAMP: {
        const ISC_TIMESTAMP stamp = load<ISC_TIMESTAMP>(value);
        return putFraction(ValueText::PutDateTime(at, stamp.timestamp_date, stamp.timestamp_time),
                           stamp.timestamp_time);
    }
    case SQL_BOOLEAN: {
        const bool set = load<unsigned char>(value) != 0;
        std::memcpy(at, set ? "TRUE" : "FALSE", set ? 4 : 5);
        return at + (set ? 4 : 5);
    }
    default: throw Error("Field '" + c.name + "' has no text of a bounded length");
    }
}

// Like putText() it leaves index, row and room to the caller. It adds no fraction to a timestamp,
// and a plain date gets the time zero.
char* Query::putDateTime(int index, char* at) const
{
    const Column& c = columns_[static_cast<size_t>(index)];
    if (nullIn(c))
        return nullptr;
    const unsigned char* value = data(c);
    switch (c.type) {
    case SQL_TIMESTAMP: {
        const ISC_TIMESTAMP stamp = load<ISC_TIMESTAMP>(value);
        return ValueText::PutDateTime(at, stamp.timestamp_date, stamp.timestamp_time);
    }
    case SQL_TYPE_DATE: return ValueText::PutDateTime(at, load<int>(value), 0);
    default: throw Error("Field '" + c.name + "' is not a date-time");
    }
}

// A null column leaves the output untouched and returns false, whereas an empty text returns true.
bool Query::appendText(int index, QByteArray& out) const
{
    if (isNull(index))
        return false;
    const qsizetype room = textRoom(index);
    if (room < 0) {
        out += bytes(index);
        return true;
    }
    const qsizetype start = out.size();
    // Grows the output by the upper bound, writes in place and cuts off the rest, which avoids a
    // temporary array. With 100 bytes present, a VARCHAR(20) holding 3 grows it to 120 and then
    // trims it to 103.
    out.resize(start + room);
    out.truncate(putText(index, out.data() + start) - out.constData());
    return true;
}

// Null counts as 0, so a caller that must tell the two apart asks isNull() first.
double Query::number(int index) const
{
    if (isNull(index))
        return 0;
    const Column& c = column(index);
    const unsigned char* at = data(c);
    auto scaled = [&c](double value) {
        // A negative scale counts decimal places: a stored 12345 with scale -2 is divided twice
        // and gives 123.45.
        for (int s = c.scale; s < 0; ++s)
            value /= 10;
        for (int s = c.scale; s > 0; --s)
            value *= 10;
        return value;
    };
    switch (c.type) {
    case SQL_SHORT: return scaled(load<short>(at));
    case SQL_LONG: return scaled(load<int>(at));
    case SQL_INT64: return scaled(static_cast<double>(load<qint64>(at)));
    case SQL_FLOAT: return load<float>(at);
    case SQL_DOUBLE: return load<double>(at);
    default: {
        bool ok = false;
        // Other types go through their text, so a CHAR holding " 12.5" yields 12.5, while an empty
        // text raises.
        const double value = bytes(index).trimmed().toDouble(&ok);
        if (!ok)
            throw Error("Field '" + c.name + "' is not a number");
        return value;
    }
    }
}

// Null gives an invalid QDateTime.
QDateTime Query::dateTime(int index) const
{
    if (isNull(index))
        return {};
    const Column& c = column(index);
    const unsigned char* at = data(c);
    switch (c.type) {
    case SQL_TIMESTAMP: {
        const ISC_TIMESTAMP stamp = load<ISC_TIMESTAMP>(at);
        // The stored value has no time zone. Marking it UTC keeps the clock time as it is, where
        // local time could shift an hour that daylight saving skips.
        return QDateTime(ValueText::DateFromDays(stamp.timestamp_date), ValueText::TimeFromUnits(stamp.timestamp_time),
                         Qt::UTC);
    }
    case SQL_TYPE_DATE: return QDateTime(ValueText::DateFromDays(load<int>(at)), QTime(0, 0), Qt::UTC);
    default: throw Error("Field '" + c.name + "' is not a date-time");
    }
}

} // namespace vantreo
