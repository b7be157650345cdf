/*
 * Times the database half of an import apart from its reading half. RunImportFloor lets
 * ImportDataFile drive a RecordingTarget, which packs the bound values into one SectionRecords per
 * section, and only then opens the database and replays the sections through executeSection. The
 * two sides share nothing but the byte order in `packed`, so writeRecord and the replay loop must
 * change together. A section's parameter layout can be built only after its last record, since any
 * record may deepen a column's scale or widen its text room.
 */
#include "ImportFloor.h"
#include "ThreadTimes.h"
#include "engine/BoundStatement.h"
#include "engine/Database.h"
#include "engine/FirebirdStatus.h"
#include "engine/RecordStatement.h"
#include "engine/Transaction.h"
#include "exchange/FirebirdImportTarget.h"
#include "exchange/ImportDataFile.h"
#include "exchange/ImportTarget.h"
#include "shell/AppContext.h"
#include "shell/Clock.h"
#include "shell/Error.h"
#include "shell/FrontEnd.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstring>

namespace vantreo {

namespace {

using Firebird::FbException;
using Firebird::IMessageMetadata;
using Firebird::IStatement;

// One parameter of a section's fixed layout: the kind its values have, the
// scale every exact number is brought to, the room of its texts.
struct Column {
    BoundValue::Kind kind = BoundValue::Kind::Null;
    int scale = 0;
    // Starts at 1 so that a column of nulls or empty texts still declares a text parameter with
    // room for one byte.
    int room = 1;
};

// A section's records, their values packed one after another: a kind byte,
// then the number and scale, the double, or the length and bytes of the text.
struct SectionRecords {
    QString statement;
    std::vector<Column> columns;
    QByteArray packed;
    std::vector<qsizetype> starts; // per record: where it begins in `packed`, or -1 - index in `texts`
    QStringList texts;             // records sent as statement text
};

// Appends the raw bytes of the value without padding, so T must be trivially copyable.
template <typename T>
void put(QByteArray& to, const T& value)
{
    to.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Reads back what put wrote and moves the pointer past it. memcpy is needed because the values lie
// unaligned; the caller must ask for the same types in the same order.
template <typename T>
T take(const char*& from)
{
    T value;
    std::memcpy(&value, from, sizeof value);
    from += sizeof value;
    return value;
}

// Keeps every record the import hands over, bound as the import binds it.
class RecordingTarget final : public ImportTarget {
public:
    explicit RecordingTarget(std::vector<SectionRecords>& sections) : sections_(sections) {}

    void beginSection(QChar, const SectionDefinition& section) override
    {
        // writeRecord and execute work on the last section, so this must come before either.
        sections_.emplace_back();
        definition_ = section;
        doubleColumns_ = DoubleColumns(section);
        sections_.back().statement = ParameterStatement(section);
    }

    void writeRecord(const std::vector<RecordLiteral>& literals) override
    {
        SectionRecords& s = sections_.back();
        const auto values = BindRecordValues(literals, doubleColumns_);
        if (!values) {
            // The size is taken before the text is appended, so it is the text's index: the first
            // gives -1, the second -2, which leaves 0 free as an offset into `packed`.
            s.starts.push_back(-1 - s.texts.size());
            s.texts << RenderStatement(definition_, literals);
            return;
        }
        // The first bound record sets the number of columns; later calls with the same size keep
        // the kinds, scales and rooms gathered so far.
        s.columns.resize(values->size());
        s.starts.push_back(s.packed.size());
        for (size_t i = 0; i < values->size(); ++i) {
            const BoundValue& value = (*values)[i];
            Column& column = s.columns[i];
            put(s.packed, static_cast<char>(value.kind));
            if (value.kind == BoundValue::Kind::Null)
                continue;
            // The section has one parameter layout, so a second kind in a column could not be
            // replayed. Nulls were skipped above and fit any kind.
            if (column.kind != BoundValue::Kind::Null && column.kind != value.kind)
                throw Error("Values of more than one kind in one column of " + definition_.table);
            column.kind = value.kind;
            if (value.kind == BoundValue::Kind::ExactNumber) {
                put(s.packed, value.number);
                put(s.packed, static_cast<qint8>(value.scale));
                // The lowest scale has the most decimals: 125 at -1 and 325 at -2 leave -2, at
                // which both stay exact.
                column.scale = std::min(column.scale, value.scale);
            } else if (value.kind == BoundValue::Kind::Double) {
                put(s.packed, value.real);
            } else {
                put(s.packed, static_cast<quint16>(value.text.size()));
                s.packed.append(value.text);
                column.room = std::max(column.room, static_cast<int>(value.text.size()));
            }
        }
    }

    // A ready statement takes its place in `starts` among the records, so the replay keeps the
    // order of the import.
    void execute(const QString& sql) override
    {
        SectionRecords& s = sections_.back();
        s.starts.push_back(-1 - s.texts.size());
        s.texts << sql;
    }
    // Nothing reaches a database while recording; executeSection commits later.
    void commitSection() override {}
    void rollbackSection() noexcept override {}
    void finishOnline(bool) override {}
    QStringList keyColumns() const override { return {}; }
    std::optional<StoreDescription> storeDescription(const QString&) override { return std::nullopt; }

private:
    std::vector<SectionRecords>& sections_;
    SectionDefinition definition_;
    std::vector<bool> doubleColumns_;
};

// The caller must release the returned metadata. A column that held only nulls is laid out as
// text.
IMessageMetadata* layoutOf(const std::vector<Column>& columns)
{
    fb::Status status;
    Firebird::IMetadataBuilder* builder =
        fb::Master()->getMetadataBuilder(status.get(), static_cast<unsigned>(columns.size()));
    for (unsigned i = 0; i < columns.size(); ++i) {
        const Column& column = columns[i];
        if (column.kind == BoundValue::Kind::ExactNumber) {
            // In Firebird the base type code plus one marks a parameter that may be null.
            builder->setType(status.get(), i, SQL_INT64 + 1);
            builder->setLength(status.get(), i, sizeof(qint64));
            builder->setScale(status.get(), i, column.scale);
        } else if (column.kind == BoundValue::Kind::Double) {
            builder->setType(status.get(), i, SQL_DOUBLE + 1);
            builder->setLength(status.get(), i, sizeof(double));
        } else {
            builder->setType(status.get(), i, SQL_VARYING + 1);
            builder->setLength(status.get(), i, static_cast<unsigned>(column.room));
            builder->setCharSet(status.get(), i, 0);
        }
    }
    IMessageMetadata* metadata = builder->getMetadata(status.get());
    builder->release();
    return metadata;
}

// Multiplies by ten for each step down from one scale to the other: 125 from -1 to -3 becomes
// 12500. `from` must not lie below `to`, which holds because the column keeps the lowest scale of
// its values.
qint64 scaled(qint64 number, int from, int to)
{
    for (int s = from; s > to; --s)
        number *= 10;
    return number;
}

// Executes the section's records in one transaction; the floor's timed part.
void executeSection(Database& database, const SectionRecords& s)
{
    Transaction transaction(database.attachment(), Isolation::ReadCommitted, Access::ReadWrite);
    fb::Status status;
    IStatement* statement = nullptr;
    IMessageMetadata* metadata = nullptr;
    try {
        const QByteArray text = s.statement.toLatin1();
        statement = database.attachment()->prepare(status.get(), transaction.handle(), 0, text.constData(), 3, 0);
        metadata = layoutOf(s.columns);
        std::vector<unsigned> offsets, nullOffsets;
        for (unsigned i = 0; i < s.columns.size(); ++i) {
            // The layout is the same for every bound record, so the positions are asked for once.
            offsets.push_back(metadata->getOffset(status.get(), i));
            nullOffsets.push_back(metadata->getNullOffset(status.get(), i));
        }
        // One buffer serves all records. A null column keeps the bytes of an earlier record, which
        // its null flag makes meaningless.
        std::vector<unsigned char> buffer(metadata->getMessageLength(status.get()), 0);
        for (const qsizetype start : s.starts) {
            if (start < 0) {
                const QByteArray sql = s.texts[-1 - start].toLatin1();
                database.attachment()->execute(status.get(), transaction.handle(), 0, sql.constData(), 3, nullptr,
                                               nullptr, nullptr, nullptr);
                continue;
            }
            const char* at = s.packed.constData() + start;
            for (size_t i = 0; i < s.columns.size(); ++i) {
                const auto kind = static_cast<BoundValue::Kind>(take<char>(at));
                const short isNull = kind == BoundValue::Kind::Null ? -1 : 0;
                std::memcpy(buffer.data() + nullOffsets[i], &isNull, sizeof isNull);
                unsigned char* to = buffer.data() + offsets[i];
                if (kind == BoundValue::Kind::ExactNumber) {
                    const qint64 number = take<qint64>(at);
                    const int scale = take<qint8>(at);
                    const qint64 value = scaled(number, scale, s.columns[i].scale);
                    std::memcpy(to, &value, sizeof value);
                } else if (kind == BoundValue::Kind::Double) {
                    const double value = take<double>(at);
                    std::memcpy(to, &value, sizeof value);
                } else if (kind == BoundValue::Kind::Text) {
                    const quint16 length = take<quint16>(at);
                    // A VARYING parameter begins with its two-byte length, followed by the bytes.
                    std::memcpy(to, &length, sizeof length);
                    std::memcpy(to + sizeof length, at, length);
                    at += length;
                }
            }
            statement->execute(status.get(), transaction.handle(), metadata, buffer.data(), nullptr, nullptr);
        }
        metadata->release();
        // A successful free also gives up the interface, so release is left to the failure path.
        statement->free(status.get());
    } catch (const FbException& failure) {
        if (metadata)
            metadata->release();
        if (statement)
            statement->release();
        throw Error(fb::ErrorText(failure));
    }
    transaction.commit();
}

} // namespace

ImportFloorFigures RunImportFloor(const QString& databasePath, const QString& file)
{
    ImportFloorFigures figures;
    std::vector<SectionRecords> sections;
    QElapsedTimer timer;
    timer.start();
    {
        // The block ends the context and its folder before the read time is taken and the database
        // opened.
        QTemporaryDir dir;
        SystemClock clock;
        ThreadPause pause;
        NullFrontEnd frontEnd;
        AppContext context(dir.path() + "/vantreo", clock, pause, frontEnd);
        RecordingTarget target(sections);
        ImportSettings settings;
        settings.task = 1;
        settings.caption = "1.Import";
        const std::atomic_bool stop{false};
        ImportDataFile(context, target, file, settings, stop);
    }
    figures.readSeconds = timer.nsecsElapsed() / 1e9;
    for (const SectionRecords& s : sections) {
        // Each entry counts as a record, statement texts included, so textRecords is a part of
        // records.
        figures.records += static_cast<qint64>(s.starts.size());
        figures.textRecords += s.texts.size();
    }

    Database database;
    database.setParameters({"USER NAME=SYSDBA", "PASSWORD=unused", "SQLDIALECT=3", "SERVER NAME=" + databasePath});
    database.open();
    // Covers the calling thread alone, so the sections must be executed on this thread.
    ThreadTimes times;
    times.start();
    timer.restart();
    for (const SectionRecords& s : sections)
        executeSection(database, s);
    figures.executeSeconds = timer.nsecsElapsed() / 1e9;
    figures.executeTimes = times.figures();
    return figures;
}

} // namespace vantreo
