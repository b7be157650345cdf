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
        const QByteArray text = sql.toLatin1();
        statement_ = database.attachment()->prepare(status.get(), transaction.handle(), 0, text.constData(), kDialect,
                                                    IStatement::PREPARE_PREFETCH_INPUT_PARAMETERS);
        IMessageMetadata* input = statement_->getInputMetadata(status.get());
        parameterCount_ = static_cast<int>(input->getCount(status.get()));
        input->release();
    } catch (const FbException& failure) {
        if (statement_) {
            statement_->release();
            statement_ = nullptr;
        }
        throw Error(fb::ErrorText(failure));
    }
    slots_.assign(static_cast<size_t>(parameterCount_), Slot{});
}

BoundStatement::~BoundStatement()
{
    for (auto& entry : layouts_)
        entry.second->release();
    fb::EndElseRelease(statement_, [](auto* statement, auto* status) { statement->free(status); });
}

IMessageMetadata* BoundStatement::metadataFor(const std::vector<BoundValue>& values)
{
    // A NULL keeps the column's last type, so rows with and without NULLs share a layout.
    QByteArray shape;
    for (size_t i = 0; i < values.size(); ++i) {
        const BoundValue& value = values[i];
        Slot& slot = slots_[i];
        if (value.kind != BoundValue::Kind::Null)
            slot.kind = value.kind;
        if (value.kind == BoundValue::Kind::Text)
            slot.room = qMax(slot.room, roomFor(static_cast<int>(value.text.size())));
        else if (value.kind == BoundValue::Kind::ExactNumber)
            slot.scale = value.scale;
        switch (slot.kind) {
        case BoundValue::Kind::ExactNumber: shape += 'E' + QByteArray::number(slot.scale); break;
        case BoundValue::Kind::Double: shape += 'D'; break;
        default: shape += 'T' + QByteArray::number(slot.room); break;
        }
        shape += ',';
    }
    if (auto found = layouts_.find(shape); found != layouts_.end())
        return found->second;
    if (layouts_.size() >= kMaxLayouts) {
        for (auto& entry : layouts_)
            entry.second->release();
        layouts_.clear();
    }

    fb::Status status;
    IMetadataBuilder* builder = fb::Master()->getMetadataBuilder(status.get(), static_cast<unsigned>(values.size()));
    try {
        for (unsigned i = 0; i < values.size(); ++i) {
            const Slot& slot = slots_[i];
            if (slot.kind == BoundValue::Kind::ExactNumber) {
                builder->setType(status.get(), i, SQL_INT64 + 1);
                builder->setLength(status.get(), i, sizeof(qint64));
                builder->setScale(status.get(), i, slot.scale);
            } else if (slot.kind == BoundValue::Kind::Double) {
                builder->setType(status.get(), i, SQL_DOUBLE + 1);
                builder->setLength(status.get(), i, sizeof(double));
            } else {
                builder->setType(status.get(), i, SQL_VARYING + 1);
                builder->setLength(status.get(), i, static_cast<unsigned>(slot.room));
                builder->setCharSet(status.get(), i, kCharSetNone);
            }
        }
        IMessageMetadata* metadata = builder->getMetadata(status.get());
        builder->release();
        layouts_[shape] = metadata;
        return metadata;
    } catch (const FbException& failure) {
        builder->release();
        throw Error(fb::ErrorText(failure));
    }
}

void BoundStatement::execute(const std::vector<BoundValue>& values)
{
    if (static_cast<int>(values.size()) != parameterCount_)
        throw Error(QString("The statement takes %1 values, not %2").arg(parameterCount_).arg(values.size()));
    for (const BoundValue& value : values) {
        if (value.kind == BoundValue::Kind::Text && value.text.size() > kMaxTextBytes)
            throw Error(QString("A text of %1 bytes is longer than a parameter takes").arg(value.text.size()));
    }
    fb::Status status;
    try {
        IMessageMetadata* metadata = metadataFor(values);
        buffer_.assign(metadata->getMessageLength(status.get()), 0);
        for (unsigned i = 0; i < values.size(); ++i) {
            const BoundValue& value = values[i];
            unsigned char* at = buffer_.data() + metadata->getOffset(status.get(), i);
            const short isNull = value.kind == BoundValue::Kind::Null ? -1 : 0;
            std::memcpy(buffer_.data() + metadata->getNullOffset(status.get(), i), &isNull, sizeof isNull);
            if (value.kind == BoundValue::Kind::ExactNumber) {
                std::memcpy(at, &value.number, sizeof value.number);
            } else if (value.kind == BoundValue::Kind::Double) {
                std::memcpy(at, &value.real, sizeof value.real);
            } else if (value.kind == BoundValue::Kind::Text) {
                const auto length = static_cast<unsigned short>(value.text.size());
                std::memcpy(at, &length, sizeof length);
                std::memcpy(at + sizeof length, value.text.constData(), length);
            }
        }
        statement_->execute(status.get(), transaction_.handle(), metadata, buffer_.data(), nullptr, nullptr);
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
        const QByteArray text = sql.toLatin1();
        database.attachment()->execute(status.get(), transaction.handle(), 0, text.constData(), kDialect, nullptr,
                                       nullptr, nullptr, nullptr);
    } catch (const FbException& failure) {
        fb::RaiseStatementFailure(failure);
    }
}

} // namespace vantreo
