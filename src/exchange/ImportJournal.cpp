/*
 * Identifies a received file by name and content, and keeps in the receiving database how far its
 * sections were committed. The rows are written, found and deleted by that key, so a file whose
 * bytes changed does not pick up the rows of its earlier content. Reading uses a query of its own,
 * while writing and deleting run in the caller's transaction and so become permanent, or are
 * undone, together with the rest of it.
 */
#include "exchange/ImportJournal.h"
#include "engine/BoundStatement.h"
#include "engine/Database.h"
#include "engine/Query.h"
#include "engine/SqlText.h"
#include "shell/Error.h"

#include <QFile>
#include <QFileInfo>
#include <sodium.h>

namespace vantreo {

namespace {

constexpr int kHashBytes = 16;
constexpr qint64 kReadChunk = 1 << 16;

JournalEntry entryOf(const Query& query)
{
    return {query.text("FILE_KEY"), query.text("SECTION_NO").toInt(), query.text("TABLE_NAME").trimmed(),
            query.text("RECORDS_DONE").toLongLong(), query.text("FAILED_RECORDS").toLongLong()};
}

// `where` goes into the statement as it is: it must start with a space, and any value in it must
// already be quoted. An empty one reads the whole table.
QList<JournalEntry> rows(Database& database, const QString& where)
{
    Query query(database);
    query.setSql(QString("Select FILE_KEY, SECTION_NO, TABLE_NAME, RECORDS_DONE, FAILED_RECORDS From ") +
                 ImportJournal::kTable + where + " Order By FILE_KEY, SECTION_NO");
    query.open();
    QList<JournalEntry> entries;
    for (; !query.eof(); query.next())
        entries << entryOf(query);
    return entries;
}

} // namespace

QString ImportFileKey(const QString& receivedFile)
{
    // sodium_init gives 1 when the library was already started, so only a negative result is a
    // failure.
    if (sodium_init() < 0)
        throw Error("Cannot start the cipher library");
    QFile file(receivedFile);
    if (!file.open(QIODevice::ReadOnly))
        throw Error("Cannot read " + receivedFile + ": " + file.errorString());
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, kHashBytes);
    QByteArray chunk;
    while (!(chunk = file.read(kReadChunk)).isEmpty())
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(chunk.constData()),
                                  static_cast<unsigned long long>(chunk.size()));
    // read() gives an empty chunk at the end of the file and on a failure alike; without this test
    // a half-read file would get a key of its own.
    if (file.error() != QFileDevice::NoError)
        throw Error("Cannot read " + receivedFile + ": " + file.errorString());
    unsigned char hash[kHashBytes];
    crypto_generichash_final(&state, hash, sizeof hash);
    return QFileInfo(receivedFile).fileName() + ":" +
           QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(hash), sizeof hash).toHex());
}

QString FileNameOfKey(const QString& fileKey)
{
    // Cuts at the last colon, which the hex digits after it cannot contain, so a name with colons
    // comes back whole: "a:b.dat:00ff" gives "a:b.dat".
    return fileKey.section(':', 0, -2);
}

namespace ImportJournal {

bool Exists(Database& database)
{
    Query query(database);
    query.setSql(QString("Select 1 From RDB$RELATIONS Where RDB$RELATION_NAME = '") + kTable + "'");
    query.open();
    return !query.eof();
}

void Create(Database& database)
{
    if (Exists(database))
        return;
    Query query(database);
    query.setSql(QString("Create Table ") + kTable +
                 " (FILE_KEY VARCHAR(300) NOT NULL, SECTION_NO INTEGER NOT NULL, TABLE_NAME VARCHAR(63) NOT NULL, "
                 "RECORDS_DONE BIGINT NOT NULL, FAILED_RECORDS BIGINT NOT NULL, STARTED TIMESTAMP, PRIMARY KEY "
                 "(FILE_KEY, SECTION_NO))");
    query.execute();
}

QList<JournalEntry> Find(Database& database, const QString& fileKey)
{
    return rows(database, " Where FILE_KEY = " + SqlText::Quote(fileKey));
}

QList<JournalEntry> All(Database& database)
{
    return rows(database, QString());
}

// The one row of RDB$DATABASE makes the Merge take exactly one of its two branches. The counts are
// totals that replace the old ones, not additions: after two batches of 20000 the entry must say
// 40000.
void Record(Database& database, Transaction& transaction, const JournalEntry& entry)
{
    const QString key = SqlText::Quote(entry.fileKey);
    const QString section = QString::number(entry.sectionNo);
    const QString table = SqlText::Quote(entry.table);
    const QString done = QString::number(entry.recordsDone);
    const QString failed = QString::number(entry.failedRecords);
    // STARTED keeps the time of the section's first batch.
    ExecuteInTransaction(database, transaction,
                         QString("Merge Into ") + kTable + " j Using RDB$DATABASE On j.FILE_KEY = " + key +
                             " And j.SECTION_NO = " + section + " When Matched Then Update Set TABLE_NAME = " + table +
                             ", RECORDS_DONE = " + done + ", FAILED_RECORDS = " + failed +
                             " When Not Matched Then Insert (FILE_KEY, SECTION_NO, TABLE_NAME, RECORDS_DONE, "
                             "FAILED_RECORDS, STARTED) Values (" +
                             key + ", " + section + ", " + table + ", " + done + ", " + failed +
                             ", CURRENT_TIMESTAMP)");
}

void Remove(Database& database, Transaction& transaction, const QString& fileKey, int sectionNo)
{
    ExecuteInTransaction(database, transaction,
                         QString("Delete From ") + kTable + " Where FILE_KEY = " + SqlText::Quote(fileKey) +
                             " And SECTION_NO = " + QString::number(sectionNo));
}

} // namespace ImportJournal

} // namespace vantreo
