#include "exchange/ImportDataFile.h"
#include "engine/DataFileFormat.h"
#include "engine/EngineLog.h"
#include "engine/RecordStatement.h"
#include "engine/SqlText.h"
#include "exchange/DataFileLines.h"
#include "exchange/ImportTarget.h"
#include "exchange/OnlineSales.h"
#include "shell/AppContext.h"
#include "shell/StatusTexts.h"
#include "shell/Texts.h"

#include <QElapsedTimer>
#include <cmath>

namespace vantreo {

namespace {

// Largest FIELDNO taken seriously: far more columns than a Firebird table can have.
constexpr int kMaxFieldCount = 32767;
// Progress is shown at most this often (display pacing only).
constexpr qint64 kProgressIntervalMsecs = 250;

// The state of the section being read.
struct Section {
    QChar letter;
    SectionDefinition definition;
    qint64 recordCount = 0; // RECORDNO
    QString status;         // STATUS: D, A or AC
    bool headerValid = false;
    bool definitionValid = true; // FIELDNAME / FIELDTYPE / FIELDSUBTYPE lines fit FIELDNO
    bool namesChecked = false;
    bool plainNames = false;
    bool error = false;
    bool begun = false;
    bool storeFound = false;
    qint64 records = 0;     // record lines met (the progress counter)
    qint64 notWritten = 0;  // records that failed or could not be read
    int stampField = -1;    // field index of the insert-stamp column
    QString stampColumn;
    QString stampValue;
    bool stampHeld = false;
    bool stampsAgree = true;
};

class FileImport {
public:
    FileImport(AppContext& context, ImportTarget& target, const QString& path, const ImportSettings& settings,
               const std::atomic_bool& stop)
        : context_(context), target_(target), path_(path), settings_(settings), stop_(stop),
          lines_(path, settings.separator, settings.unscramble)
    {
    }

    ImportSummary run()
    {
        progressClock_.start();
        DataFileLines::Line line;
        try {
            while (lines_.next(line)) {
                if (stop_)
                    throw ImportStopped(Texts::RunStopped);
                handle(line);
            }
            if (section_)
                finishSection();
        } catch (...) {
            target_.rollbackSection();
            throw;
        }
        return summary_;
    }

private:
    void handle(const DataFileLines::Line& line)
    {
        if (line.binary || line.tooLong) {
            ++summary_.skippedLines;
            if (section_)
                section_->error = true;
            writeError(lineRef() + (line.binary ? " is not a text line" : " is too long to be a line of a data file") +
                       ": skipped");
            return;
        }
        const QStringList fields = DataFile::SplitFields(line.text, settings_.separator);
        const QString marker = DataFile::Field(fields, 0);
        if (marker == DataFile::HeaderMarker && DataFile::Field(fields, 2) == DataFile::TableMarker)
            startSection(fields);
        else if (marker == DataFile::FieldNameMarker)
            takeDefinitionLine(fields, section_ ? &section_->definition.names : nullptr, true);
        else if (marker == DataFile::FieldTypeMarker)
            takeDefinitionLine(fields, section_ ? &section_->definition.types : nullptr, false);
        else if (marker == DataFile::FieldSubTypeMarker)
            takeDefinitionLine(fields, section_ ? &section_->definition.subTypes : nullptr, false);
        else if (marker == DataFile::RecordMarker)
            takeRecord(line.text, fields);
        // Any other line (a continuation line not claimed by a record) is skipped.
    }

    QString lineRef() const { return path_ + " line " + QString::number(lines_.index() + 1); }

    void writeError(const QString& text)
    {
        context_.logErrorLine(settings_.task,
                              context_.regional.formatDateTime(context_.clock.now()) + "   " + text + "\r\n");
    }

    void startSection(const QStringList& fields)
    {
        if (section_)
            finishSection();
        section_.emplace();
        Section& s = *section_;
        ++summary_.sections;
        const QString letter = DataFile::Field(fields, 1);
        // Anything but one letter goes where unknown letters go: the back office.
        s.letter = letter.size() == 1 ? letter.at(0) : QChar('?');
        s.definition.table = DataFile::Field(fields, 3);
        s.status = DataFile::Field(fields, 11);
        bool fieldCountOk = false;
        bool recordCountOk = false;
        const QString fieldCountText = DataFile::Field(fields, 5);
        const QString recordCountText = DataFile::Field(fields, 7);
        s.definition.fieldCount = fieldCountText.toInt(&fieldCountOk);
        s.recordCount = recordCountText.toLongLong(&recordCountOk);
        fieldCountOk = fieldCountOk && s.definition.fieldCount >= 1 && s.definition.fieldCount <= kMaxFieldCount;
        recordCountOk = recordCountOk && s.recordCount >= 0;
        s.headerValid = fieldCountOk && recordCountOk;
        if (!s.headerValid) {
            s.error = true;
            s.definition.fieldCount = 0;
            writeError(lineRef() + ": the header of " + s.definition.table + " has FIELDNO \"" + fieldCountText +
                       "\" and RECORDNO \"" + recordCountText + "\", not numbers: its records are skipped");
        }
    }

    void takeDefinitionLine(const QStringList& fields, QStringList* target, bool names)
    {
        if (!section_ || !section_->headerValid)
            return;
        Section& s = *section_;
        if (s.namesChecked) {
            // The section's records have begun: its columns can no longer change.
            ++summary_.skippedLines;
            s.error = true;
            writeError(lineRef() + ": a " + DataFile::Field(fields, 0) + " line among the records of " +
                       s.definition.table + ": skipped");
            return;
        }
        const int n = s.definition.fieldCount;
        if (fields.size() != n + 1) {
            if (s.definitionValid)
                writeError(lineRef() + ": the " + DataFile::Field(fields, 0) + " line of " + s.definition.table +
                           " has " + QString::number(fields.size() - 1) + " fields where FIELDNO is " +
                           QString::number(n) + ": its records are skipped");
            s.definitionValid = false;
            s.error = true;
        }
        *target = fields.mid(1, n);
        if (names) {
            s.stampField = -1;
            s.stampColumn.clear();
            s.stampHeld = false;
            for (int k = 0; k < target->size(); ++k) {
                if (DataFile::IsInsertStampName(target->at(k))) {
                    s.stampField = k + 1;
                    s.stampColumn = target->at(k);
                }
            }
        }
    }

    // The section may write records: sound header and definition lines, plain names.
    bool sectionWritable()
    {
        Section& s = *section_;
        if (!s.headerValid || !s.definitionValid)
            return false;
        if (!s.namesChecked) {
            s.namesChecked = true;
            const SectionDefinition& d = s.definition;
            s.plainNames = d.hasPlainNames() && d.names.size() == d.fieldCount && d.types.size() == d.fieldCount &&
                           d.subTypes.size() == d.fieldCount;
            if (!s.plainNames) {
                s.error = true;
                // The error line names the table, nothing else.
                writeError(d.table);
            }
        }
        return s.plainNames;
    }

    void takeRecord(const QString& text, const QStringList& fields)
    {
        if (!section_) {
            ++summary_.skippedLines;
            writeError(lineRef() + ": a record line before any section header: skipped");
            return;
        }
        Section& s = *section_;
        if (!sectionWritable()) {
            ++s.notWritten;
            return;
        }
        const SectionDefinition& d = s.definition;
        if (fields.size() != d.fieldCount + 1) {
            skipRecord(lineRef() + ": the record of " + d.table + " has " + QString::number(fields.size() - 1) +
                       " fields where FIELDNO is " + QString::number(d.fieldCount) + ": skipped");
            return;
        }
        // Text-blob counts must be numbers, and their lines must be in the file.
        qint64 wanted = 0;
        for (int k = 0; k < d.fieldCount; ++k) {
            if (d.types[k] != "BLOB" || d.subTypes[k] != "1")
                continue;
            bool ok = false;
            const qint64 count = fields[k + 1].toLongLong(&ok);
            if (!ok || count < 0) {
                skipRecord(lineRef() + ": the text of " + d.table + "." + d.names[k] + " has the line count \"" +
                           fields[k + 1] + "\": the record is skipped");
                return;
            }
            wanted += count;
        }
        if (wanted > lines_.linesLeft()) {
            skipRecord(lineRef() + ": the record of " + d.table + " announces " + QString::number(wanted) +
                       " text lines where " + QString::number(lines_.linesLeft()) +
                       " lines are left in the file: skipped");
            return;
        }

        bool continuationOk = true;
        const auto takeLines = [&](int count) {
            QStringList taken;
            DataFileLines::Line line;
            for (int i = 0; i < count && lines_.next(line); ++i) {
                if (line.binary || line.tooLong)
                    continuationOk = false;
                taken << line.text;
            }
            return taken;
        };
        const std::vector<RecordLiteral> literals = RecordLiterals(d, fields, text.contains('"'), takeLines);
        if (!continuationOk) {
            skipRecord(lineRef() + ": a text line of the record of " + d.table +
                       " is not a text line or too long: the record is skipped");
            return;
        }

        ++s.records;
        showProgress();
        if (s.stampField > 0) {
            const QString stamp = fields[s.stampField];
            if (!s.stampHeld) {
                s.stampHeld = true;
                s.stampValue = stamp;
            } else if (stamp != s.stampValue) {
                s.stampsAgree = false;
            }
        }
        const bool online = s.letter == 'T' || s.letter == 'O';
        ensureBegun();
        if (online && !preDeleteDone_) {
            preDeleteDone_ = true;
            runStatement(OnlinePreDeleteStatement(d.table, fields.value(1), fields.value(2)));
        }
        try {
            target_.writeRecord(literals);
            ++summary_.records;
        } catch (const Error&) {
            ++s.notWritten;
            ++summary_.failedRecords;
            WriteStatementError(context_, settings_.task, RenderStatement(d, literals));
            return;
        }
        if (online)
            refreshStoreDescription(fields.value(1), literals);
    }

    void skipRecord(const QString& message)
    {
        ++section_->notWritten;
        ++summary_.skippedLines;
        section_->error = true;
        writeError(message);
    }

    void ensureBegun()
    {
        Section& s = *section_;
        if (!s.begun) {
            s.begun = true;
            try {
                target_.beginSection(s.letter, s.definition);
            } catch (const Error& failure) {
                // Its statements now fail one by one, each with its error line.
                writeError(s.definition.table + ": " + failure.text());
            }
        }
    }

    bool runStatement(const QString& sql)
    {
        try {
            target_.execute(sql);
            return true;
        } catch (const Error&) {
            WriteStatementError(context_, settings_.task, sql);
            return false;
        }
    }

    // A failed look-up logs the record's statement, rendered only then.
    void refreshStoreDescription(const QString& store, const std::vector<RecordLiteral>& literals)
    {
        std::optional<StoreDescription> description;
        try {
            description = target_.storeDescription(store);
        } catch (const Error&) {
            WriteStatementError(context_, settings_.task, RenderStatement(section_->definition, literals));
            return;
        }
        if (!description)
            return;
        if (runStatement(StoreDescriptionStatement(section_->definition.table, store, *description)))
            section_->storeFound = true;
    }

    void showProgress()
    {
        const Section& s = *section_;
        if (s.records != 1 && progressClock_.elapsed() < kProgressIntervalMsecs)
            return;
        progressClock_.restart();
        context_.frontEnd.showStatus(StatusTexts::ImportProgress(lines_.index(), lines_.lineCount(),
                                                                 s.definition.table, s.records, s.recordCount));
        context_.frontEnd.setTrayPicture(s.records % 2 ? TrayPicture::Running : TrayPicture::RunningAlternate);
    }

    void finishSection()
    {
        Section& s = *section_;
        if (s.begun) {
            deleteRecordsNotSent();
            bool committed = false;
            try {
                target_.commitSection();
                committed = true;
            } catch (const Error& failure) {
                s.error = true;
                writeError(s.definition.table + ": " + failure.text());
            }
            // Raised after the commit, so the monitor reads the new rows.
            if (committed && s.storeFound) {
                try {
                    RaiseSalesMonitorFlag(settings_.flagFile);
                } catch (const Error& failure) {
                    writeError(failure.text());
                }
            }
        }
        context_.logLine(settings_.task, settings_.caption,
                         "  - " + s.definition.table + " (" + s.status + ")... " +
                             (s.error ? Texts::SectionError : Texts::SectionOk));
        section_.reset();
    }

    // Rows the sender no longer has: in a full export every row it sent carries
    // the same insert stamp, so a row with another stamp is one it does not have.
    void deleteRecordsNotSent()
    {
        Section& s = *section_;
        if (!settings_.deleteRecordsNotSent || !s.plainNames || s.letter != 'B' || s.stampColumn.isEmpty() ||
            !s.stampHeld || !s.status.startsWith('A') || s.definition.table.isEmpty())
            return;
        const QString sql = "Delete From " + s.definition.table + " Where " + s.stampColumn + " <> " +
                            SqlText::Quote(s.stampValue);
        if (s.definition.table.compare("TBL_SETUP", Qt::CaseInsensitive) == 0)
            return;
        // Only a complete section tells which rows the sender has: a row whose
        // record failed or is missing still carries its old stamp.
        QString reason;
        if (s.notWritten > 0)
            reason = QString::number(s.notWritten) + " records were not imported";
        else if (s.records != s.recordCount)
            reason = QString::number(s.records) + " records were read where RECORDNO is " +
                     QString::number(s.recordCount);
        else if (!s.stampsAgree)
            reason = "the records do not all carry the same " + s.stampColumn;
        if (!reason.isEmpty()) {
            s.error = true;
            writeError(sql + " not run: " + reason);
            return;
        }
        if (!runStatement(sql))
            s.error = true;
    }

    AppContext& context_;
    ImportTarget& target_;
    const QString path_;
    const ImportSettings& settings_;
    const std::atomic_bool& stop_;
    DataFileLines lines_;
    std::optional<Section> section_;
    bool preDeleteDone_ = false;
    ImportSummary summary_;
    QElapsedTimer progressClock_;
};

} // namespace

ImportSummary ImportDataFile(AppContext& context, ImportTarget& target, const QString& path,
                             const ImportSettings& settings, const std::atomic_bool& stop)
{
    FileImport import(context, target, path, settings, stop);
    return import.run();
}

} // namespace vantreo
