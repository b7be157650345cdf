/*
 * Gives the exchange tests a receiving installation at a fixed time and short ways to feed it data
 * files. A test either packs lines into the processing folder with receive and runs processIn, or
 * writes a plain file with writeDataFile and passes its path to importFile. Both runs read the
 * fixture's members when called, so a test sets deleteRecordsNotSent, posServer or stop
 * beforehand.
 */
#include "ExchangeFixture.h"
#include "engine/DataFileArchive.h"
#include "exchange/ProcessIn.h"

#include <QDir>
#include <QFile>

namespace vantreo::test {

void ExchangeFixture::SetUp()
{
    // Error lines carry this clock's time, so tests can expect the exact stamp 16/03/2024
    // 06:00:00.
    installation.clock.set(QDateTime(QDate(2024, 3, 16), QTime(6, 0, 0)));
    installation.writeIni("[Setting]\nLog_Events=1\nCSV=|\n[7]\nGeneral_Task_Name=Receive\n");
    installation.recreate();
    backOffice = CreateSampleDatabase(installation.path("Receiver.fdb"), SampleKind::BackOffice, std::nullopt);
    online = CreateSampleDatabase(installation.path("Online.fdb"), SampleKind::Online, std::nullopt);
    QDir().mkpath(folder);
}

void ExchangeFixture::writeDataFile(const QString& path, const QStringList& lines)
{
    QByteArray bytes;
    // Latin-1 gives one byte per character, so \xE9 stays a single byte. The last line gets its CR
    // LF too.
    for (const QString& line : lines)
        bytes += line.toLatin1() + "\r\n";
    writeFileBytes(path, bytes);
}

QString ExchangeFixture::receive(const QString& name, const QStringList& lines, bool scramble)
{
    const QString path = folder + "/" + name;
    writeDataFile(path, lines);
    PackDataFile(installation.pause, path, scramble);
    return path;
}

QStringList ExchangeFixture::section(const QString& letter, const QString& table, const QString& caption,
                                     const QString& mode, const QStringList& names, const QList<QStringList>& records,
                                     QStringList types)
{
    if (types.isEmpty())
        types = QStringList(names.size(), "VARCHAR");
    // Two texts passed in one arg call are filled in together, so a % sign inside the first is not
    // taken for a place marker of the second.
    QStringList lines = {QString("DB|%1|TABLE|%2|FIELDNO|%3|RECORDNO|%4|CAPTION|%5|STATUS|%6")
                             .arg(letter, table)
                             .arg(names.size())
                             .arg(records.size())
                             .arg(caption, mode),
                         "FIELDNAME|" + names.join('|'), "FIELDTYPE|" + types.join('|'),
                         "FIELDSUBTYPE|" + QStringList(names.size(), "0").join('|')};
    for (const QStringList& record : records)
        lines << "#|" + record.join('|');
    return lines;
}

ImportSettings ExchangeFixture::settings() const
{
    ImportSettings s;
    s.task = 7;
    s.caption = "7.Receive";
    s.deleteRecordsNotSent = deleteRecordsNotSent;
    s.flagFile = installation.path("Talviren.run");
    return s;
}

ImportDatabases ExchangeFixture::databases()
{
    // Plain pointers: the fixture keeps ownership, and posServer is null unless the test made one.
    return {backOffice.get(), posServer.get(), online.get(), backOffice.get()};
}

ImportSummary ExchangeFixture::importFile(const QString& path, RejectsSink* rejects)
{
    FirebirdImportTarget target(installation.context(), databases());
    return ImportDataFile(installation.context(), target, path, settings(), stop, rejects);
}

ProcessInResult ExchangeFixture::processIn()
{
    return ProcessIn(installation.context(), databases(), folder, settings(), stop);
}

QStringList ExchangeFixture::errorLines()
{
    QStringList lines = TaskErrorText(installation, 7).split("\r\n", Qt::SkipEmptyParts);
    return lines;
}

} // namespace vantreo::test
