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

constexpr unsigned kDialect = 3;
constexpr unsigned kOctetsCharSet = 1;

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

// Two and four digits with leading zeros.
char* put2(char* at, unsigned value)
{
    at[0] = static_cast<char>('0' + value / 10 % 10);
    at[1] = static_cast<char>('0' + value % 10);
    return at + 2;
}

char* put4(char* at, int value)
{
    const unsigned v = static_cast<unsigned>(value < 0 ? 0 : value);
    at = put2(at, v / 100);
    return put2(at, v % 100);
}

// "MM/dd/yyyy" or "MM/dd/yyyy HH:mm:ss" of Firebird's day number and time
// units, written straight into `out` (no fractions of a second).
void appendStamp(int days, unsigned units, QByteArray& out, bool withTime)
{
    const QDate date = ValueText::DateFromDays(days);
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    char buffer[20];
    char* at = put2(buffer, static_cast<unsigned>(month));
    *at++ = '/';
    at = put2(at, static_cast<unsigned>(day));
    *at++ = '/';
    at = put4(at, year);
    if (withTime) {
        const unsigned seconds = units / 10000;
        *at++ = ' ';
        at = put2(at, seconds / 3600 % 24);
        *at++ = ':';
        at = put2(at, seconds / 60 % 60);
        *at++ = ':';
        at = put2(at, seconds % 60);
    }
    out.append(buffer, at - buffer);
}

template <typename T>
void appendNumber(T value, QByteArray& out)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr - buffer);
}

void appendScaled(qint64 value, int scale, QByteArray& out)
{
    if (scale == 0)
        appendNumber(value, out);
    else
        out += ValueText::ScaledInteger(value, scale);
}

} // namespace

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

void Query::setSql(const QString& sql)
{
    close();
    sql_ = sql;
}

Database& Query::requireOpenDatabase() const
{
    if (!database_ || !database_->isOpen())
        throw Error("Database not connected");
    return *database_;
}

void Query::open(Isolation isolation)
{
    close();
    Database& database = requireOpenDatabase();
    fb::Status status;
    Firebird::IMessageMetadata* metadata = nullptr;
    try {
        transaction_ = std::make_unique<Transaction>(database.attachment(), isolation, Access::ReadOnly);
        const QByteArray text = statementBytes(sql_);
        statement_ = database.attachment()->prepare(status.get(), transaction_->handle(), 0, text.constData(),
                                                    kDialect, IStatement::PREPARE_PREFETCH_METADATA);
        if (!(statement_->getFlags(status.get()) & IStatement::FLAG_HAS_CURSOR))
            throw Error("The statement returns no rows");
        metadata = statement_->getOutputMetadata(status.get());
        describe(metadata);
        cursor_ = statement_->openCursor(status.get(), transaction_->handle(), nullptr, nullptr, metadata, 0);
        metadata->release();
        metadata = nullptr;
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
        c.upperName = c.name.toUpper();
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
        eof_ = cursor_->fetchNext(status.get(), row_.data()) != IStatus::RESULT_OK;
    } catch (const FbException& failure) {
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
        counter->execute(status.get(), transaction_->handle(), nullptr, nullptr, metadata, message.data());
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
        database.attachment()->execute(status.get(), transaction.handle(), 0, text.constData(), kDialect, nullptr,
                                       nullptr, nullptr, nullptr);
    } catch (const FbException& failure) {
        throw Error(fb::ErrorText(failure));
    }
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

bool Query::isNull(int index) const
{
    const Column& c = column(index);
    if (!cursor_ || eof_)
        throw Error("No current row");
    return load<short>(row_.data() + c.nullOffset) != 0;
}

QByteArray Query::readBlob(const Column& c) const
{
    Database& database = requireOpenDatabase();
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

QByteArray Query::bytes(int index) const
{
    if (isNull(index))
        return {};
    const Column& c = column(index);
    const unsigned char* at = data(c);
    switch (c.type) {
    case SQL_TEXT: {
        qsizetype length = c.length;
        if (c.charSet != kOctetsCharSet) {
            while (length > 0 && at[length - 1] == ' ')
                --length;
        }
        return QByteArray(reinterpret_cast<const char*>(at), length);
    }
    case SQL_VARYING:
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

bool Query::appendText(int index, QByteArray& out) const
{
    if (isNull(index))
        return false;
    const Column& c = column(index);
    const unsigned char* at = data(c);
    switch (c.type) {
    case SQL_TEXT: {
        qsizetype length = c.length;
        if (c.charSet != kOctetsCharSet) {
            while (length > 0 && at[length - 1] == ' ')
                --length;
        }
        out.append(reinterpret_cast<const char*>(at), length);
        return true;
    }
    case SQL_VARYING:
        out.append(reinterpret_cast<const char*>(at) + 2, load<unsigned short>(at));
        return true;
    case SQL_SHORT: appendScaled(load<short>(at), c.scale, out); return true;
    case SQL_LONG: appendScaled(load<int>(at), c.scale, out); return true;
    case SQL_INT64: appendScaled(load<qint64>(at), c.scale, out); return true;
    case SQL_FLOAT: appendNumber(load<float>(at), out); return true;
    case SQL_DOUBLE: appendNumber(load<double>(at), out); return true;
    case SQL_TYPE_DATE: appendStamp(load<int>(at), 0, out, false); return true;
    default: out += bytes(index); return true;
    }
}

bool Query::appendDateTime(int index, QByteArray& out) const
{
    if (isNull(index))
        return false;
    const Column& c = column(index);
    const unsigned char* at = data(c);
    switch (c.type) {
    case SQL_TIMESTAMP: {
        const ISC_TIMESTAMP stamp = load<ISC_TIMESTAMP>(at);
        appendStamp(stamp.timestamp_date, stamp.timestamp_time, out, true);
        return true;
    }
    case SQL_TYPE_DATE: appendStamp(load<int>(at), 0, out, true); return true;
    default: throw Error("Field '" + c.name + "' is not a date-time");
    }
}

double Query::number(int index) const
{
    if (isNull(index))
        return 0;
    const Column& c = column(index);
    const unsigned char* at = data(c);
    auto scaled = [&c](double value) {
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
        const double value = bytes(index).trimmed().toDouble(&ok);
        if (!ok)
            throw Error("Field '" + c.name + "' is not a number");
        return value;
    }
    }
}

QDateTime Query::dateTime(int index) const
{
    if (isNull(index))
        return {};
    const Column& c = column(index);
    const unsigned char* at = data(c);
    switch (c.type) {
    case SQL_TIMESTAMP: {
        const ISC_TIMESTAMP stamp = load<ISC_TIMESTAMP>(at);
        return QDateTime(ValueText::DateFromDays(stamp.timestamp_date), ValueText::TimeFromUnits(stamp.timestamp_time),
                         Qt::UTC);
    }
    case SQL_TYPE_DATE: return QDateTime(ValueText::DateFromDays(load<int>(at)), QTime(0, 0), Qt::UTC);
    default: throw Error("Field '" + c.name + "' is not a date-time");
    }
}

} // namespace vantreo
