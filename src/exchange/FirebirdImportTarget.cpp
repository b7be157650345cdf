#include "exchange/FirebirdImportTarget.h"
#include "engine/BoundStatement.h"
#include "engine/Database.h"
#include "engine/Query.h"
#include "engine/SqlText.h"
#include "engine/Transaction.h"
#include "shell/AppContext.h"
#include "shell/Error.h"
#include "shell/Texts.h"

#include <cmath>

namespace vantreo {

namespace {

// The value a literal of this text would give, when a parameter can carry it
// exactly: a plain decimal of at most 18 digits is an exact number of its own scale.
std::optional<BoundValue> exactNumber(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    qint64 value = 0;
    int digits = 0;
    int scale = 0;
    bool afterPoint = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '.' && !afterPoint) {
            afterPoint = true;
            continue;
        }
        if (!c.isDigit() || c.unicode() > '9' || ++digits > 18)
            return std::nullopt; // an exponent or too many digits
        value = value * 10 + (c.unicode() - '0');
        if (afterPoint)
            --scale;
    }
    if (digits == 0)
        return std::nullopt;
    return BoundValue::exact(negative ? -value : value, scale);
}

// The double a DOUBLE field's text stands for: the nearest one, the value the
// sender wrote as its shortest exact text.
std::optional<BoundValue> doubleNumber(const QString& text)
{
    bool ok = false;
    const double value = text.toLatin1().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return BoundValue::floating(value);
}

} // namespace

std::vector<bool> DoubleColumns(const SectionDefinition& section)
{
    std::vector<bool> columns;
    for (int k = 0; k < section.fieldCount; ++k) {
        const QString type = section.types.value(k);
        if (type != "BLOB" || section.subTypes.value(k) != "0")
            columns.push_back(type == "DOUBLE");
    }
    return columns;
}

std::optional<std::vector<BoundValue>> BindRecordValues(const std::vector<RecordLiteral>& literals,
                                                        const std::vector<bool>& doubleColumns)
{
    std::vector<BoundValue> values;
    values.reserve(literals.size());
    for (size_t i = 0; i < literals.size(); ++i) {
        const RecordLiteral& literal = literals[i];
        switch (literal.kind) {
        case RecordLiteral::Kind::Null: values.push_back(BoundValue::null()); break;
        case RecordLiteral::Kind::Number: {
            std::optional<BoundValue> number =
                i < doubleColumns.size() && doubleColumns[i] ? doubleNumber(literal.text) : exactNumber(literal.text);
            if (!number)
                return std::nullopt;
            values.push_back(*number);
            break;
        }
        case RecordLiteral::Kind::Text:
            if (literal.text.size() > BoundStatement::kMaxTextBytes)
                return std::nullopt;
            values.push_back(BoundValue::string(literal.text.toLatin1()));
            break;
        }
    }
    return values;
}

FirebirdImportTarget::FirebirdImportTarget(AppContext& context, const ImportDatabases& databases)
    : context_(context), databases_(databases)
{
}

FirebirdImportTarget::~FirebirdImportTarget()
{
    rollbackSection();
    if (openedStoreMaster_ && databases_.storeMaster)
        databases_.storeMaster->close();
}

Database* FirebirdImportTarget::databaseFor(QChar letter) const
{
    if (letter == 'O' || letter == 'T')
        return databases_.online;
    if (letter == 'F')
        return databases_.posServer;
    return databases_.backOffice;
}

Database& FirebirdImportTarget::requireSectionDatabase() const
{
    if (!database_ || !database_->isOpen() || !transaction_)
        throw Error("Database not connected");
    return *database_;
}

void FirebirdImportTarget::beginSection(QChar letter, const SectionDefinition& section)
{
    rollbackSection();
    section_ = section;
    doubleColumns_ = DoubleColumns(section);
    database_ = databaseFor(letter);
    if (!database_ || !database_->isOpen())
        return; // every statement of the section fails and is logged
    transaction_ = std::make_unique<Transaction>(database_->attachment(), Isolation::ReadCommitted, Access::ReadWrite);
    try {
        statement_ = std::make_unique<BoundStatement>(*database_, *transaction_, ParameterStatement(section));
    } catch (const Error&) {
        // A statement the database refuses (a wrong column, a missing table): each
        // record then runs as its own text and fails with its own error line.
        statement_.reset();
    }
}

void FirebirdImportTarget::writeRecord(const std::vector<RecordLiteral>& literals)
{
    Database& database = requireSectionDatabase();
    if (statement_) {
        if (const auto values = BindRecordValues(literals, doubleColumns_)) {
            statement_->execute(*values);
            return;
        }
    }
    ExecuteInTransaction(database, *transaction_, RenderStatement(section_, literals));
}

void FirebirdImportTarget::execute(const QString& sql)
{
    ExecuteInTransaction(requireSectionDatabase(), *transaction_, sql);
}

void FirebirdImportTarget::commitSection()
{
    statement_.reset();
    if (transaction_) {
        std::unique_ptr<Transaction> transaction = std::move(transaction_);
        transaction->commit();
    }
}

void FirebirdImportTarget::rollbackSection() noexcept
{
    statement_.reset();
    if (transaction_) {
        transaction_->rollback();
        transaction_.reset();
    }
}

std::optional<StoreDescription> FirebirdImportTarget::storeDescription(const QString& storeCode)
{
    Database* master = databases_.storeMaster;
    if (!master)
        return std::nullopt;
    if (!master->isOpen()) {
        try {
            master->open();
            openedStoreMaster_ = true;
        } catch (const Error&) {
            if (!storeMasterReported_) {
                storeMasterReported_ = true;
                context_.logLine(0, Texts::SalesMonitor,
                                 QString("- ") + Texts::DatabaseText + " " + master->serverName() + " " +
                                     Texts::NotConnected);
            }
            return std::nullopt;
        }
    }
    Query query(*master);
    query.setSql("Select * From MAS_STORE Where M_CODE = " + SqlText::Quote(storeCode));
    query.open();
    if (query.eof())
        return std::nullopt;
    return StoreDescription{query.text("M_DESC"), query.text("M_STORE_ZON"), query.text("M_STORE_REGION"),
                            query.text("M_STORE_AREA"), query.text("M_STORE_GROUP")};
}

} // namespace vantreo
