#include "engine/ExportTable.h"
#include "engine/ColumnCatalogue.h"
#include "engine/DataFileFormat.h"
#include "engine/DataFilePacker.h"
#include "engine/EngineLog.h"
#include "engine/Query.h"
#include "engine/RecordEncoder.h"
#include "engine/SectionSpool.h"
#include "shell/AppContext.h"
#include "shell/Error.h"
#include "shell/StatusTexts.h"
#include "shell/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cmath>

namespace vantreo {

namespace {

// The columns of the section: the table's, less those the task never sends,
// or the four fixed columns of an on-line sales measure.
std::vector<CatalogueColumn> sectionColumns(AppContext& context, Query& query, const ExportTableRequest& request,
                                            bool summary)
{
    std::vector<CatalogueColumn> catalogue;
    try {
        catalogue = request.catalogues ? request.catalogues->columns(query, request.table)
                                       : ReadColumnCatalogue(query, request.table);
    } catch (const Error& failure) {
        WriteStatementError(context, request.task, query.sql(), failure.text());
        throw Error("Cannot read the columns of " + request.table + ": " + failure.text());
    }
    if (summary) {
        const QString amount = request.letter.section(',', 1, 1);
        return {{"O_STORE", "CHAR", "0"}, {"O_TERMINAL", "CHAR", "0"}, {"O_CLOSEDATE", "TIMESTAMP", "0"},
                {amount, "DOUBLE", "0"}};
    }
    const LeftOutColumns leftOut = request.definition ? LeftOutColumns(*request.definition)
                                                      : LeftOutColumns(context.settings, request.task);
    std::vector<CatalogueColumn> kept;
    for (CatalogueColumn& column : catalogue) {
        if (!leftOut.contains(request.letter, request.table, column.name))
            kept.push_back(std::move(column));
    }
    return kept;
}

QByteArray joinedLine(const char* marker, const QStringList& values, const QByteArray& separator)
{
    QByteArray line = marker;
    for (const QString& value : values)
        line += separator + value.toLatin1();
    return line + DataFile::LineEnd;
}

// The data file a section goes to: appended to on disk, or handed to an output of the run.
class SectionFile {
public:
    SectionFile(const QString& path, DataFileOutput* output) : file_(path), output_(output)
    {
        if (output_) {
            output_->begin();
            return;
        }
        const QString folder = QFileInfo(path).absolutePath();
        if (!QDir(folder).exists() && !QDir().mkpath(folder))
            throw Error(QString(Texts::CannotCreate) + folder);
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Append))
            throw Error("Cannot open " + path + ": " + file_.errorString());
    }

    void write(const QByteArray& bytes)
    {
        if (output_)
            output_->write(bytes);
        else if (file_.write(bytes) != bytes.size())
            throw Error("Cannot write " + file_.fileName() + ": " + file_.errorString());
    }

    void finish()
    {
        if (output_)
            return;
        if (!file_.flush())
            throw Error("Cannot write " + file_.fileName() + ": " + file_.errorString());
        file_.close();
    }

private:
    QFile file_;
    DataFileOutput* output_;
};

// Runs a step on the data file or on the spool beside it: a failure there
// means the file is no longer whole.
template <typename Step>
decltype(auto) fileStep(Step&& step)
{
    try {
        return step();
    } catch (const Error& failure) {
        throw DataFileIncomplete(failure.text());
    }
}

// Rows between two looks at the stop flag and the progress display.
constexpr qint64 kRowsPerCheck = 256;
// At most four progress texts a second: the first and the last row always show.
constexpr auto kProgressInterval = std::chrono::milliseconds(250);
// Record lines are gathered and spooled in pieces of about this size.
constexpr qsizetype kWriteChunk = 256 * 1024;

// While the rows are read their count is not known yet: the progress shows
// the rows read so far, and the full text with the count once they are all in.
class Progress {
public:
    Progress(FrontEnd& frontEnd, const QString& table) : frontEnd_(frontEnd), table_(table) {}

    void row(qint64 n)
    {
        const bool first = n == 1;
        if (!first && n % kRowsPerCheck != 0)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (!first && now - shown_ < kProgressInterval)
            return;
        shown_ = now;
        frontEnd_.showStatus(StatusTexts::ExportRowsRead(table_, n));
    }

    void last(qint64 rowCount) { frontEnd_.showStatus(StatusTexts::ExportProgress(table_, rowCount, rowCount)); }

private:
    FrontEnd& frontEnd_;
    const QString& table_;
    std::chrono::steady_clock::time_point shown_;
};

} // namespace

ExportStopped::ExportStopped() : Error(Texts::RunStopped) {}

void ExportTable(AppContext& context, Query& query, const ExportTableRequest& request)
{
    const bool summary = request.letter.section(',', 0, 0) == "T";
    const std::vector<CatalogueColumn> columns = sectionColumns(context, query, request, summary);
    const int n = static_cast<int>(columns.size());

    SectionFile file = fileStep([&] { return SectionFile(request.file, request.output); });
    bool opened = false;
    if (n > 0) {
        query.setSql(request.selectStatement);
        try {
            query.open(Isolation::Snapshot);
            opened = true;
        } catch (const Error& failure) {
            // Nothing of the section is written: the table is left out, the file stays whole.
            WriteStatementError(context, request.task, query.sql(), failure.text());
            query.close();
            fileStep([&] { file.finish(); });
            throw Error("Cannot read the rows of " + request.table + ": " + failure.text());
        }
    }
    if (!opened || query.eof()) {
        query.close();
        fileStep([&] { file.finish(); });
        return;
    }

    // The rows are all read before anything of the section reaches the file:
    // a statement that fails on the way leaves the table out and the file whole.
    bool written = false;
    try {
        const QByteArray separator = request.separator.toLatin1();
        const RecordEncoder encoder(query, columns, RecordEncoder::Options{separator, request.mode, request.exportDate});

        // The record lines wait in the spool until the rows are counted: the
        // header that comes first carries that count as RECORDNO. The spool
        // lies beside the data file, so its failures are the file's.
        SectionSpool spool(QFileInfo(request.file).absolutePath());
        Progress progress(context.frontEnd, request.table);
        MomentText now(context.clock);
        QByteArray lines;
        lines.reserve(kWriteChunk + 64 * 1024);
        qint64 row = 0;
        for (; !query.eof(); query.next()) {
            ++row;
            if (row % kRowsPerCheck == 0 && request.stop && *request.stop)
                throw ExportStopped();
            progress.row(row);
            encoder.encodeInto(lines, now);
            if (lines.size() >= kWriteChunk) {
                fileStep([&] { spool.append(lines); });
                lines.resize(0);
            }
        }
        fileStep([&] { spool.append(lines); });
        lines = QByteArray();
        query.close();
        progress.last(row);

        QStringList names, types, subTypes;
        for (const CatalogueColumn& column : columns) {
            names << column.name;
            types << column.type;
            subTypes << column.subType;
        }
        const QString letter = summary ? "T" : request.letter;
        const QString table = summary ? DataFile::SummaryTable : request.table;
        written = true;
        file.write(joinedLine(DataFile::HeaderMarker,
                              {letter, DataFile::TableMarker, table, DataFile::FieldCountMarker, QString::number(n),
                               DataFile::RecordCountMarker, QString::number(row), DataFile::CaptionMarker,
                               request.categoryCaption, DataFile::StatusMarker, request.mode},
                              separator));
        file.write(joinedLine(DataFile::FieldNameMarker, names, separator));
        file.write(joinedLine(DataFile::FieldTypeMarker, types, separator));
        file.write(joinedLine(DataFile::FieldSubTypeMarker, subTypes, separator));
        spool.replay([&file](const QByteArray& bytes) { file.write(bytes); });
        file.finish();
    } catch (const ExportStopped&) {
        query.close();
        throw;
    } catch (const DataFileIncomplete&) {
        query.close();
        throw;
    } catch (const Error& failure) {
        query.close();
        if (written)
            throw DataFileIncomplete("The section of " + request.table + " is incomplete: " + failure.text());
        // A row could not be read: the table is left out with the database's reason.
        WriteStatementError(context, request.task, request.selectStatement, failure.text());
        fileStep([&] { file.finish(); });
        throw Error("Cannot read the rows of " + request.table + ": " + failure.text());
    } catch (const std::exception& failure) {
        // Not a failure of the statement: the section cannot be trusted.
        query.close();
        throw DataFileIncomplete("The section of " + request.table + " is incomplete: " +
                                 QString::fromLocal8Bit(failure.what()));
    }
}

} // namespace vantreo
