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

namespace {

// The database's name in the lines that say it is not open.
QString databaseName(QChar letter)
{
    if (letter == 'F')
        return "POS server";
    if (letter == 'O' || letter == 'T')
        return "on-line sales";
    return "back-office";
}

QStringList firstColumn(Database& database, const QString& sql)
{
    Query query(database);
    query.setSql(sql);
    query.open();
    QStringList values;
    for (; !query.eof(); query.next())
        values << query.text(0).trimmed().toUpper();
    return values;
}

} // namespace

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
    if (letter == 'B')
        return databases_.backOffice;
    return nullptr;
}

const FirebirdImportTarget::TableShape& FirebirdImportTarget::tableShape(QChar letter, Database& database,
                                                                         const QString& table)
{
    const QString name = table.toUpper();
    const QString key = QString(letter) + ":" + name;
    const auto found = shapes_.find(key);
    if (found != shapes_.end())
        return found->second;
    TableShape shape;
    try {
        shape.columns = firstColumn(database, "Select RDB$FIELD_NAME From RDB$RELATION_FIELDS Where "
                                              "RDB$RELATION_NAME = " +
                                                  SqlText::Quote(name));
        shape.primaryKey = firstColumn(
            database, "Select s.RDB$FIELD_NAME From RDB$RELATION_CONSTRAINTS c Join RDB$INDEX_SEGMENTS s On "
                      "s.RDB$INDEX_NAME = c.RDB$INDEX_NAME Where c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' And "
                      "c.RDB$RELATION_NAME = " +
                          SqlText::Quote(name) + " Order By s.RDB$FIELD_POSITION");
    } catch (const Error& failure) {
        throw TargetUnavailable("Cannot read the columns of " + table + " in the " + databaseName(letter) +
                                " database: " + failure.text());
    }
    return shapes_.emplace(key, std::move(shape)).first->second;
}

Transaction& FirebirdImportTarget::activeTransaction() const
{
    Transaction* transaction = online_ ? onlineTransaction_.get() : transaction_.get();
    if (!database_ || !database_->isOpen() || !transaction)
        throw Error("Database not connected");
    return *transaction;
}

void FirebirdImportTarget::beginSection(QChar letter, const SectionDefinition& section)
{
    // A section of B or F left unfinished is undone; the on-line work stays for finishOnline.
    statement_.reset();
    if (transaction_) {
        transaction_->rollback();
        transaction_.reset();
    }
    section_ = section;
    table_ = {};
    database_ = databaseFor(letter);
    online_ = letter == 'O' || letter == 'T';
    if (!database_ || !database_->isOpen())
        throw TargetUnavailable("the " + databaseName(letter) + " database is not open");

    table_ = tableShape(letter, *database_, section.table);
    if (table_.columns.isEmpty())
        throw SectionRefused("the table " + section.table + " is not in the " + databaseName(letter) + " database");
    QStringList unknown;
    for (const QString& column : StatementColumns(section)) {
        if (!table_.columns.contains(column.toUpper()))
            unknown << column;
    }
    if (!unknown.isEmpty())
        throw SectionRefused("the table " + section.table + " of the " + databaseName(letter) +
                             " database has no column " + unknown.join(", "));

    doubleColumns_ = DoubleColumns(section);
    try {
        std::unique_ptr<Transaction>& transaction = online_ ? onlineTransaction_ : transaction_;
        if (!transaction)
            transaction =
                std::make_unique<Transaction>(database_->attachment(), Isolation::ReadCommitted, Access::ReadWrite);
    } catch (const Error& failure) {
        throw TargetUnavailable("the " + databaseName(letter) + " database cannot be written: " + failure.text());
    }
    try {
        statement_ = std::make_unique<BoundStatement>(*database_, activeTransaction(), ParameterStatement(section));
    } catch (const Error&) {
        // A statement the database refuses to prepare: each record then runs as
        // its own text and fails with its own error line.
        statement_.reset();
    }
}

void FirebirdImportTarget::writeRecord(const std::vector<RecordLiteral>& literals)
{
    Transaction& transaction = activeTransaction();
    if (statement_) {
        if (const auto values = BindRecordValues(literals, doubleColumns_)) {
            statement_->execute(*values);
            return;
        }
    }
    ExecuteInTransaction(*database_, transaction, RenderStatement(section_, literals));
}

bool FirebirdImportTarget::writeBound(const std::vector<BoundValue>& values)
{
    activeTransaction();
    if (!statement_)
        return false;
    statement_->execute(values);
    return true;
}

void FirebirdImportTarget::execute(const QString& sql)
{
    Transaction& transaction = activeTransaction();
    ExecuteInTransaction(*database_, transaction, sql);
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
    for (std::unique_ptr<Transaction>* transaction : {&transaction_, &onlineTransaction_}) {
        if (*transaction) {
            (*transaction)->rollback();
            transaction->reset();
        }
    }
}

void FirebirdImportTarget::finishOnline(bool commit)
{
    if (online_)
        statement_.reset();
    if (!onlineTransaction_)
        return;
    std::unique_ptr<Transaction> transaction = std::move(onlineTransaction_);
    if (commit)
        transaction->commit();
    else
        transaction->rollback();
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
