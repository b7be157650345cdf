/*
 * Writes the sections of a received data file into the Firebird databases chosen by their letters.
 * beginSection checks the table and prepares a statement, writeBound or writeRecord adds the
 * records, and commitSection or rollbackSection ends the section. Sections of O and T share one
 * transaction that lasts until finishOnline. Other sections can be committed in batches, each with
 * a journal row in the same transaction, so that an interrupted import resumes after the last
 * batch. TargetUnavailable reports a database that cannot be used, SectionRefused a section that
 * does not fit its table.
 */
#include "exchange/FirebirdImportTarget.h"
#include "engine/BoundStatement.h"
#include "engine/Database.h"
#include "engine/Query.h"
#include "engine/SqlText.h"
#include "engine/Transaction.h"
#include "exchange/ImportDataFile.h"
#include "exchange/ImportJournal.h"
#include "exchange/RecordBinding.h"
#include "shell/AppContext.h"
#include "shell/Error.h"
#include "shell/Texts.h"

#include <algorithm>
#include <cmath>

namespace vantreo {

namespace {

// The value a literal of this text would give, when a parameter can carry it
// exactly (a character outside Latin-1 becomes '?', which no number holds).
std::optional<BoundValue> exactNumber(const QString& text)
{
    BoundValue value;
    if (!ExactNumberValue(text.toLatin1(), value))
        return std::nullopt;
    return value;
}

// The double a DOUBLE field's text stands for.
std::optional<BoundValue> doubleNumber(const QString& text)
{
    BoundValue value;
    if (!DoubleNumberValue(text.toLatin1(), value))
        return std::nullopt;
    return value;
}

} // namespace

// A BLOB of sub type 0 gets no entry, so the positions are those of the record's literals and not
// of the section's fields. Fields INTEGER, BLOB 0, DOUBLE give false, true.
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

// All or nothing: one value that a parameter cannot carry gives no result at all, and writeRecord
// then runs the record as statement text.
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
            // A position beyond doubleColumns is treated as an ordinary number and must be exact.
            std::optional<BoundValue> number =
                i < doubleColumns.size() && doubleColumns[i] ? doubleNumber(literal.text) : exactNumber(literal.text);
            if (!number)
                return std::nullopt;
            values.push_back(*number);
            break;
        }
        case RecordLiteral::Kind::Text:
            // Latin-1 takes one byte per character, so the character count can be tested against
            // the byte limit before converting.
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

// The system tables pad names with blanks. Trimming and upper-casing them here lets callers
// compare with a plain contains on an upper-case name.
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

// Work not committed by now is undone, on-line work included. The store master is closed only if
// storeDescription opened it; one that was already open is left to its owner.
FirebirdImportTarget::~FirebirdImportTarget()
{
    rollbackSection();
    if (openedStoreMaster_ && databases_.storeMaster)
        databases_.storeMaster->close();
}

// A letter without a database gives null, which beginSection reports in the same way as a closed
// database.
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

// Reads the table's columns and primary key once per letter and table, under a key such as
// "B:MAS_STORE". A table that does not exist is remembered too, with no columns. A failed read is
// not remembered, so the next section tries again.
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
        // The order by position keeps the columns of a composite key in key order.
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

// Picks the transaction of the current section and raises an error if there is none. A write after
// commitSection or after a failed batch commit therefore stops here.
Transaction& FirebirdImportTarget::activeTransaction() const
{
    Transaction* transaction = online_ ? onlineTransaction_.get() : transaction_.get();
    if (!database_ || !database_->isOpen() || !transaction)
        throw Error("Database not connected");
    return *transaction;
}

// Has to run before beginSection, which decides about batches from these values. An empty file key
// turns the journal off. Otherwise a batch holds at least one record, so a setting of 0 commits
// after each record.
void FirebirdImportTarget::useJournal(const ImportSettings& settings)
{
    fileKey_ = settings.fileKey;
    batchRecords_ = fileKey_.isEmpty() ? 0 : std::max<qint64>(settings.batchRecords, 1);
    task_ = settings.task;
    caption_ = settings.caption;
}

// The old section's state is cleared before any check can throw, so a refused section leaves no
// counters or batch flags behind.
void FirebirdImportTarget::beginSection(QChar letter, const SectionDefinition& section)
{
    // A section of B or F left unfinished is undone; the on-line work stays for finishOnline.
    statement_.reset();
    if (transaction_) {
        transaction_->rollback();
        transaction_.reset();
    }
    // Counted before the checks, so refused and on-line sections use up a number as well. Journal
    // rows are found by this number, which works because a file read again begins its sections in
    // the same order.
    ++sectionNo_;
    batching_ = journalRow_ = resumed_ = false;
    recordsDone_ = recordsFailed_ = skipUntil_ = failedBefore_ = inBatch_ = 0;
    section_ = section;
    table_ = {};
    letter_ = letter;
    database_ = databaseFor(letter);
    online_ = letter == 'O' || letter == 'T';
    if (!database_ || !database_->isOpen())
        throw TargetUnavailable("the " + databaseName(letter) + " database is not open");

    table_ = tableShape(letter, *database_, section.table);
    if (table_.columns.isEmpty())
        throw SectionRefused("the table " + section.table + " is not in the " + databaseName(letter) + " database");
    // Unknown columns are collected first so that one message names them all.
    QStringList unknown;
    for (const QString& column : StatementColumns(section)) {
        if (!table_.columns.contains(column.toUpper()))
            unknown << column;
    }
    if (!unknown.isEmpty())
        throw SectionRefused("the table " + section.table + " of the " + databaseName(letter) +
                             " database has no column " + unknown.join(", "));

    doubleColumns_ = DoubleColumns(section);
    // transaction_ was cleared above, so a section of B or F gets a new transaction here, while
    // on-line sections continue in the one already open.
    std::unique_ptr<Transaction>& transaction = online_ ? onlineTransaction_ : transaction_;
    if (!transaction)
        startTransaction(transaction);
    prepareStatement();
    const QString tableKey = QString(letter) + ":" + section.table.toUpper();
    // On-line sections are never split, because finishOnline must be able to undo them as a whole.
    if (!online_ && batchRecords_ > 0) {
        batching_ = true;
        // This has to be asked before the table is added to tablesBegun_ below, or no section
        // could ever resume.
        resumeFromJournal(!tablesBegun_.contains(tableKey));
    }
    // A refused section does not get this far, so it does not count as having written to the
    // table.
    tablesBegun_ << tableKey;
}

void FirebirdImportTarget::startTransaction(std::unique_ptr<Transaction>& transaction)
{
    try {
        transaction =
            std::make_unique<Transaction>(database_->attachment(), Isolation::ReadCommitted, Access::ReadWrite);
    } catch (const Error& failure) {
        throw TargetUnavailable("the " + databaseName(letter_) +
                                " database cannot be written: " + failure.text());
    }
}

// The statement is tied to the active transaction, so it is prepared again whenever a batch commit
// has opened a new one.
void FirebirdImportTarget::prepareStatement()
{
    try {
        statement_ = std::make_unique<BoundStatement>(*database_, activeTransaction(), ParameterStatement(section_));
    } catch (const Error&) {
        // A statement the database refuses to prepare: each record then runs as
        // its own text and fails with its own error line.
        statement_.reset();
    }
}

// Tells whether the current database has a usable journal. The state is kept per database, and
// once it is Refused neither test below matches, so the journal is not tried again. The journal is
// created only on request, which commitBatch makes and resumeFromJournal does not.
bool FirebirdImportTarget::journalUsable(bool create)
{
    JournalState& state = journals_[database_];
    try {
        if (state == JournalState::Unknown)
            state = ImportJournal::Exists(*database_) ? JournalState::Present : JournalState::Absent;
        if (state == JournalState::Absent && create) {
            ImportJournal::Create(*database_);
            state = JournalState::Present;
        }
    } catch (const Error& failure) {
        journalRefused(failure.text());
    }
    // state refers to the same map entry that journalRefused changes, so a failure above gives
    // false here.
    return state == JournalState::Present;
}

// The reason is kept until commitBatch logs it. A refusal met while looking for a resume point is
// therefore reported only once a batch is due.
void FirebirdImportTarget::journalRefused(const QString& reason)
{
    journals_[database_] = JournalState::Refused;
    refusals_[database_] = reason;
}

void FirebirdImportTarget::resumeFromJournal(bool mayPassOver)
{
    if (!journalUsable(false))
        return;
    // Read once per database and file; this target alone changes the rows meanwhile.
    auto known = journalRows_.find(database_);
    if (known == journalRows_.end()) {
        try {
            std::map<int, JournalEntry> rows;
            for (const JournalEntry& entry : ImportJournal::Find(*database_, fileKey_))
                rows[entry.sectionNo] = entry;
            // Stored even when no rows were found, so that later sections do not ask again.
            known = journalRows_.emplace(database_, std::move(rows)).first;
        } catch (const Error& failure) {
            journalRefused(failure.text());
            return;
        }
    }
    const auto found = known->second.find(sectionNo_);
    if (found == known->second.end())
        return;
    const JournalEntry& entry = found->second;
    journalRow_ = true; // the section's last commit clears it
    // A row of another table (the database changed since) is not this section's.
    if (entry.table != section_.table.toUpper())
        return;
    // A table written again by an earlier section of this run is written whole:
    // that section may have changed the rows the interrupted import committed.
    if (!mayPassOver)
        return;
    // With 2000 records done and 3 failed, the first 2000 calls pass over their records, and the
    // next journal row adds its own failures to the 3.
    resumed_ = true;
    skipUntil_ = entry.recordsDone;
    failedBefore_ = entry.failedRecords;
    context_.logLine(task_, caption_,
                     "  - " + section_.table + ": " + QString::number(skipUntil_) +
                         " records committed by an interrupted import of this file are not written again");
}

// Says whether the caller must write the record, and commits a full batch first. Asking twice for
// the same record is harmless: the first true answer means the skipping is over and the batch has
// room.
bool FirebirdImportTarget::recordToWrite()
{
    // Called for its error alone, so that even a record to be passed over needs an open database.
    activeTransaction();
    if (recordsDone_ < skipUntil_) {
        ++recordsDone_; // permanent since the interrupted import
        return false;
    }
    // A full batch is committed when the next record arrives, not when it fills. With batches of
    // 500, the commit comes with record 501, and a section of exactly 500 leaves its records to
    // commitSection. The last batch can thus go together with the removal of the journal row.
    if (batching_ && inBatch_ >= batchRecords_)
        commitBatch();
    return true;
}

// Runs before the write, so failed records count as well: recordsDone_ is a position in the
// section, not a number of rows written. A resumed import depends on that to skip the right
// records.
void FirebirdImportTarget::countRecord()
{
    ++recordsDone_;
    ++inBatch_;
}

// Counts the failure for the journal and passes it on, so the caller still has to handle the
// error.
template <typename Write>
void FirebirdImportTarget::countingFailures(Write&& write)
{
    try {
        write();
    } catch (const DuplicateKey&) {
        // A document kept as first received is not a failure.
        if (!IsPlainInsertTable(section_.table))
            ++recordsFailed_;
        throw;
    } catch (const Error&) {
        ++recordsFailed_;
        throw;
    }
}

void FirebirdImportTarget::writeRecord(const std::vector<RecordLiteral>& literals)
{
    if (!recordToWrite())
        return;
    // Fetched only now because recordToWrite may have committed a batch and replaced the
    // transaction; a reference taken earlier would point to a destroyed one.
    Transaction& transaction = activeTransaction();
    countRecord();
    countingFailures([&] {
        if (statement_) {
            // Prepared parameters come first. A record they cannot carry exactly falls through to
            // the rendered statement below, in the same transaction.
            if (const auto values = BindRecordValues(literals, doubleColumns_)) {
                statement_->execute(*values);
                return;
            }
        }
        ExecuteInTransaction(*database_, transaction, RenderStatement(section_, literals));
    });
}

// Ends the current batch and opens the next. The journal row is written first, then both are
// committed, and a new transaction and statement follow. If the journal cannot be used, nothing is
// committed and the section goes on in its open transaction.
void FirebirdImportTarget::commitBatch()
{
    bool recorded = journalUsable(true);
    if (recorded) {
        try {
            // recordsDone_ includes the records passed over, so the row gives the position from
            // the start of the section. The current record is not counted yet and belongs to the
            // next batch.
            const JournalEntry entry{fileKey_, sectionNo_, section_.table.toUpper(), recordsDone_,
                                     failedBefore_ + recordsFailed_};
            // Written in the batch's own transaction, so the records and the note that they are
            // done become permanent together or not at all.
            ImportJournal::Record(*database_, *transaction_, entry);
            journalRows_[database_][sectionNo_] = entry;
        } catch (const Error& failure) {
            journalRefused(failure.text());
            recorded = false;
        }
    }
    if (!recorded) {
        // Correct first: without its journal row a batch is not committed.
        batching_ = false;
        const auto refusal = refusals_.find(database_);
        if (refusal != refusals_.end()) {
            context_.logLine(task_, caption_,
                             "  - " + section_.table + ": the import journal cannot be used (" + refusal->second +
                                 "): the section is imported in one transaction");
            refusals_.erase(refusal); // said once per database and file
        }
        return;
    }
    // The statement was prepared in this transaction, so it is released before the transaction
    // ends.
    statement_.reset();
    // Moved out first, so that a failed commit leaves no transaction_ behind and further writes
    // are stopped by activeTransaction.
    std::unique_ptr<Transaction> batch = std::move(transaction_);
    try {
        batch->commit();
    } catch (const Error& failure) {
        journalRows_.erase(database_); // what the journal holds now is read again
        throw TargetUnavailable(section_.table + ": the batch ending at record " + QString::number(recordsDone_) +
                                " was not committed: " + failure.text());
    }
    // From here on a row exists in the database, and commitSection has to remove it.
    journalRow_ = true;
    inBatch_ = 0;
    startTransaction(transaction_);
    prepareStatement();
}

// Writes values that are already in parameter order. False means that there is no prepared
// statement and that nothing was written; the caller then passes the same record to writeRecord.
bool FirebirdImportTarget::writeBound(const std::vector<BoundValue>& values)
{
    // The same bookkeeping as writeRecord: a record passed over or counted here
    // is never counted again by the writeRecord a false answer leads to.
    if (!recordToWrite())
        return true;
    // Tested after recordToWrite, because a batch commit in there may have failed to prepare the
    // statement again.
    if (!statement_)
        return false;
    countRecord();
    countingFailures([&] { statement_->execute(values); });
    return true;
}

// Runs a statement that is not a record, in the section's transaction and outside the record
// counts, so it is committed or undone with the section.
void FirebirdImportTarget::execute(const QString& sql)
{
    Transaction& transaction = activeTransaction();
    ExecuteInTransaction(*database_, transaction, sql);
}

void FirebirdImportTarget::commitSection()
{
    statement_.reset();
    // An on-line section has nothing in transaction_, so its work stays open for finishOnline.
    if (!transaction_)
        return;
    std::unique_ptr<Transaction> transaction = std::move(transaction_);
    // Without a journal row no earlier part of the section was committed, so this one commit
    // covers it whole and its error is passed on unchanged.
    if (!journalRow_) {
        transaction->commit();
        return;
    }
    // The section's last batch and the end of its journal row commit together.
    try {
        // If this fails, the row stays in the database and a later import of the file can resume
        // after the last committed batch.
        ImportJournal::Remove(*database_, *transaction, fileKey_, sectionNo_);
        transaction->commit();
    } catch (const Error& failure) {
        journalRows_.erase(database_);
        throw TargetUnavailable(section_.table + ": the last batch was not committed: " + failure.text());
    }
    journalRows_[database_].erase(sectionNo_);
    journalRow_ = false;
}

// Undoes the on-line work too, unlike beginSection, which leaves it open. Batches already
// committed stay, along with their journal row.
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
    // A section of B or F may be current while the on-line work is finished, and its statement
    // must survive.
    if (online_)
        statement_.reset();
    if (!onlineTransaction_)
        return;
    // Taken out first, so that even a failed commit leaves no old transaction behind and the next
    // on-line section starts a new one.
    std::unique_ptr<Transaction> transaction = std::move(onlineTransaction_);
    if (commit)
        transaction->commit();
    else
        transaction->rollback();
}

// Looks up a store in the store master, which is opened on first use. No configured database, one
// that cannot be opened and an unknown store code all give an empty result, while a failing query
// raises its error.
std::optional<StoreDescription> FirebirdImportTarget::storeDescription(const QString& storeCode)
{
    Database* master = databases_.storeMaster;
    if (!master)
        return std::nullopt;
    if (!master->isOpen()) {
        try {
            master->open();
            // Tells the destructor that closing the database is up to this object.
            openedStoreMaster_ = true;
        } catch (const Error&) {
            // Only the log line is limited to once; opening is tried again on each call, so a
            // database that comes back is used.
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
    // The columns are read by name, so their order in the table does not matter to Select *.
    return StoreDescription{query.text("M_DESC"), query.text("M_STORE_ZON"), query.text("M_STORE_REGION"),
                            query.text("M_STORE_AREA"), query.text("M_STORE_GROUP")};
}

} // namespace vantreo
