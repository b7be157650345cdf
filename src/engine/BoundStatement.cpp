/*
 * Runs SQL with "?" parameters by packing each row of values into one binary message for Firebird.
 * The constructor prepares the text and makes one slot per parameter. Each execute then fits the
 * slots to the values, picks or builds the matching message layout, fills the buffer and sends it.
 * Layouts are cached by shape, and the current one is reused until a kind, a scale or a text room
 * changes. The statement runs in the caller's transaction, which is neither committed nor rolled
 * back here, and the database and transaction are held by reference, so both must outlive the
 * object.
 */
#include "engine/BoundStatement.h"
#include "engine/Database.h"
#include "engine/FirebirdStatus.h"
#include "engine/Transaction.h"
#include "shell/Error.h"

#include <cstring>

namespace vantreo {

using Firebird::FbException;
using Firebird::IMessageMetadata;
using Firebird::IMetadataBuilder;
using Firebird::IStatement;

namespace {

constexpr unsigned kDialect = 3;
constexpr unsigned kCharSetNone = 0;
// Layouts kept before the cache starts afresh (scales vary from row to row).
constexpr size_t kMaxLayouts = 64;

// Rounds a text length up to 64, 128, 256 and so on, so that texts of similar length share one
// layout. A text of 100 bytes gets 128; one of 20000 would get 32768 and is cut to 32765. The cap
// is enough because execute refuses longer texts before the slots are fitted.
int roomFor(int length)
{
    int room = 64;
    while (room < length)
        room *= 2;
    return qMin(room, BoundStatement::kMaxTextBytes);
}

} // namespace

BoundStatement::BoundStatement(Database& database, Transaction& transaction, const QString& sql)
    : database_(database), transaction_(transaction)
{
    if (!database.isOpen())
        throw Error("Database not connected");
    fb::Status status;
    try {
        // Characters outside Latin-1 do not survive this conversion, so the statement text has to
        // stay within that set.
        const QByteArray text = sql.toLatin1();
        statement_ = database.attachment()->prepare(status.get(), transaction.handle(), 0, text.constData(), kDialect,
                                                    IStatement::PREPARE_PREFETCH_INPUT_PARAMETERS);
        IMessageMetadata* input = statement_->getInputMetadata(status.get());
        parameterCount_ = static_cast<int>(input->getCount(status.get()));
        input->release();
    } catch (const FbException& failure) {
        // A constructor that throws gets no destructor call, so a statement that was prepared
        // before a later call failed has to be released here.
        if (statement_) {
            statement_->release();
            statement_ = nullptr;
        }
        throw Error(fb::ErrorText(failure));
    }
    // Each slot starts as text with room for 64 bytes. A parameter that has only been given NULL
    // so far is therefore described as text.
    slots_.assign(static_cast<size_t>(parameterCount_), Slot{});
}

BoundStatement::~BoundStatement()
{
    // The layouts hold counted Firebird metadata objects that the map does not release by itself.
    releaseLayouts();
    fb::EndElseRelease(statement_, [](auto* statement, auto* status) { statement->free(status); });
}

void BoundStatement::releaseLayouts() noexcept
{
    for (auto& entry : layouts_)
        entry.second.metadata->release();
    layouts_.clear();
    // current_ points into the map, so it would dangle after the clear. As null it also makes the
    // next fitSlots ask for a layout.
    current_ = nullptr;
}

bool BoundStatement::fitSlots(const std::vector<BoundValue>& values)
{
    // A NULL keeps the column's last type, so rows with and without NULLs share a
    // layout. An exact number keeps its own scale (the engine converts it from
    // there exactly), so a column whose values change scale changes the layout.
    bool changed = current_ == nullptr;
    for (size_t i = 0; i < values.size(); ++i) {
        const BoundValue& value = values[i];
        Slot& slot = slots_[i];
        if (value.kind == BoundValue::Kind::Null)
            continue;
        // A change of kind, say from text to double, needs another layout, because the parameter's
        // type and its place in the message differ.
        if (slot.kind != value.kind) {
            slot.kind = value.kind;
            changed = true;
        }
        if (value.kind == BoundValue::Kind::Text) {
            const int room = roomFor(static_cast<int>(value.text.size()));
            // Room only grows. After a text of 100 bytes the slot stays at 128, and a following
            // text of 10 bytes causes no change.
            if (room > slot.room) {
                slot.room = room;
                changed = true;
            }
        } else if (value.kind == BoundValue::Kind::ExactNumber) {
            // 12.34 arrives as 1234 with scale -2 and 5.1 as 51 with scale -1, so the second asks
            // for another layout although both are 64-bit integers.
            if (value.scale != slot.scale) {
                slot.scale = value.scale;
                changed = true;
            }
        }
    }
    return changed;
}

const BoundStatement::Layout& BoundStatement::layoutForSlots()
{
    // The shape is the cache key and must name everything that the builder below takes from a
    // slot. A number of scale -2, a text of room 128 and a double give "E-2,T128,D,".
    QByteArray shape;
    for (const Slot& slot : slots_) {
        switch (slot.kind) {
        case BoundValue::Kind::ExactNumber: shape += 'E' + QByteArray::number(slot.scale); break;
        case BoundValue::Kind::Double: shape += 'D'; break;
        default: shape += 'T' + QByteArray::number(slot.room); break;
        }
        shape += ',';
    }
    if (auto found = layouts_.find(shape); found != layouts_.end())
        return found->second;
    // Clearing the cache also drops the layout current_ points to. That is why this comes after
    // the lookup, and why execute takes the returned reference as its new current layout.
    if (layouts_.size() >= kMaxLayouts)
        releaseLayouts();

    fb::Status status;
    const auto count = static_cast<unsigned>(slots_.size());
    IMetadataBuilder* builder = fb::Master()->getMetadataBuilder(status.get(), count);
    Layout layout;
    try {
        for (unsigned i = 0; i < count; ++i) {
            const Slot& slot = slots_[i];
            if (slot.kind == BoundValue::Kind::ExactNumber) {
                // The added 1 is Firebird's mark for a type that may be NULL. All three kinds
                // carry it, so a NULL fits any layout.
                builder->setType(status.get(), i, SQL_INT64 + 1);
                builder->setLength(status.get(), i, sizeof(qint64));
                builder->setScale(status.get(), i, slot.scale);
            } else if (slot.kind == BoundValue::Kind::Double) {
                builder->setType(status.get(), i, SQL_DOUBLE + 1);
                builder->setLength(status.get(), i, sizeof(double));
            } else {
                builder->setType(status.get(), i, SQL_VARYING + 1);
                // The length counts the characters only; Firebird adds two bytes in front of them
                // for the actual length.
                builder->setLength(status.get(), i, static_cast<unsigned>(slot.room));
                builder->setCharSet(status.get(), i, kCharSetNone);
            }
        }
        layout.metadata = builder->getMetadata(status.get());
        builder->release();
        builder = nullptr;
        // Offsets and total length are asked of Firebird, not computed, because it decides the
        // alignment between the fields.
        layout.length = layout.metadata->getMessageLength(status.get());
        for (unsigned i = 0; i < count; ++i) {
            layout.offsets.push_back(layout.metadata->getOffset(status.get(), i));
            layout.nullOffsets.push_back(layout.metadata->getNullOffset(status.get(), i));
        }
    } catch (const FbException& failure) {
        if (builder)
            builder->release();
        if (layout.metadata)
            layout.metadata->release();
        throw Error(fb::ErrorText(failure));
    }
    // Entries of a std::map stay where they are when others are added, so the returned reference
    // holds until releaseLayouts.
    return layouts_.emplace(shape, std::move(layout)).first->second;
}

void BoundStatement::execute(const std::vector<BoundValue>& values)
{
    if (static_cast<int>(values.size()) != parameterCount_)
        throw Error(QString("The statement takes %1 values, not %2").arg(parameterCount_).arg(values.size()));
    // All texts are checked before the slots are touched. The limit also guarantees that the
    // length fits the unsigned short written below.
    for (const BoundValue& value : values) {
        if (value.kind == BoundValue::Kind::Text && value.text.size() > kMaxTextBytes)
            throw Error(QString("A text of %1 bytes is longer than a parameter takes").arg(value.text.size()));
    }
    if (fitSlots(values))
        current_ = &layoutForSlots();
    const Layout& layout = *current_;
    // Clearing the buffer keeps the previous row's bytes out of this message, for instance behind
    // a shorter text or under a NULL.
    buffer_.assign(layout.length, 0);
    for (size_t i = 0; i < values.size(); ++i) {
        const BoundValue& value = values[i];
        unsigned char* at = buffer_.data() + layout.offsets[i];
        // Firebird reads -1 as NULL and 0 as a value. For a NULL only this flag is written.
        const short isNull = value.kind == BoundValue::Kind::Null ? -1 : 0;
        std::memcpy(buffer_.data() + layout.nullOffsets[i], &isNull, sizeof isNull);
        if (value.kind == BoundValue::Kind::ExactNumber) {
            std::memcpy(at, &value.number, sizeof value.number);
        } else if (value.kind == BoundValue::Kind::Double) {
            std::memcpy(at, &value.real, sizeof value.real);
        } else if (value.kind == BoundValue::Kind::Text) {
            // A VARCHAR in the message is a two-byte length followed by the bytes, with no
            // terminator: "ABC" is stored as 3 and then three characters.
            const auto length = static_cast<unsigned short>(value.text.size());
            std::memcpy(at, &length, sizeof length);
            std::memcpy(at + sizeof length, value.text.constData(), length);
        }
    }
    fb::Status status;
    try {
        statement_->execute(status.get(), transaction_.handle(), layout.metadata, buffer_.data(), nullptr, nullptr);
    } catch (const FbException& failure) {
        fb::RaiseStatementFailure(failure);
    }
}

void ExecuteInTransaction(Database& database, Transaction& transaction, const QString& sql)
{
    if (!database.isOpen())
        throw Error("Database not connected");
    fb::Status status;
    try {
        // The length 0 in the call makes Firebird read the text up to its terminating zero, so the
        // text must not contain one.
        const QByteArray text = sql.toLatin1();
        database.attachment()->execute(status.get(), transaction.handle(), 0, text.constData(), kDialect, nullptr,
                                       nullptr, nullptr, nullptr);
    } catch (const FbException& failure) {
        fb::RaiseStatementFailure(failure);
    }
}

} // namespace vantreo
