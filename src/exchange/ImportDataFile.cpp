/*
 * Reads a data file line by line and writes its records through an ImportTarget, section by
 * section. A table header opens a section, the definition lines after it fill in the columns, and
 * the first record settles whether the section may be written. The next table header or the end of
 * the file closes it, which is when rows not sent are deleted and the section is committed.
 * On-line sections also share one outcome for the whole file, settled after the last section. An
 * error of a single record is logged, counted and passed over, while an exception that reaches
 * run() rolls the section back and ends the file.
 */
#include "exchange/ImportDataFile.h"
#include "engine/BoundStatement.h"
#include "engine/DataFileFormat.h"
#include "engine/EngineLog.h"
#include "engine/RecordStatement.h"
#include "engine/SqlText.h"
#include "exchange/DeleteScope.h"
#include "exchange/ImportReader.h"
#include "exchange/ImportSection.h"
#include "exchange/ImportTarget.h"
#include "exchange/KnownTargets.h"
#include "exchange/OnlineSales.h"
#include "shell/AppContext.h"
#include "shell/StatusTexts.h"
#include "shell/Texts.h"

#include <QElapsedTimer>
#include <cmath>
#include <optional>

namespace vantreo {

namespace {

using importing::OnlineRecord;
using importing::Section;

// Largest FIELDNO taken seriously: far more columns than a Firebird table can have.
constexpr int kMaxFieldCount = 32767;
// Progress is shown at most this often (display pacing only).
constexpr qint64 kProgressIntervalMsecs = 250;
// On-line records remembered for the rejects list should their work be undone.
constexpr qsizetype kMaxOnlineRecordsListed = 100000;

// One import of one file. The reader position, the section and the counters are never reset, so an
// object serves for a single run(). The settings and the stop flag are held by reference and must
// outlive it; the rejects sink may be null and is tested before each use.
class FileImport {
public:
    FileImport(AppContext& context, ImportTarget& target, const QString& path, const ImportSettings& settings,
               const std::atomic_bool& stop, RejectsSink* rejects)
        : context_(context), target_(target), path_(path), settings_(settings), stop_(stop), rejects_(rejects),
          lines_(path, settings.separator, settings.unscramble)
    {
    }

    ImportSummary run()
    {
        progressClock_.start();
        try {
            // The journal key must be known before the first beginSection, because batching and
            // resuming are decided per section.
            if (!settings_.fileKey.isEmpty())
                target_.useJournal(settings_);
            while (lines_.next()) {
                // Tested between calls of handle(), which takes a record together with its text
                // lines, so a stop never falls inside a record.
                if (stop_)
                    throw ImportStopped(Texts::RunStopped);
                handle();
            }
            // No further header follows the last section, so it is closed here.
            if (section_)
                finishSection();
            // Comes after the last section is closed, since a later section can still hold an
            // on-line record whose failure undoes the earlier ones.
            finishOnlineWork();
        } catch (...) {
            // The rollback is noexcept, so the exception passed on is the one that ended the run.
            // The caller gets no summary in this case.
            target_.rollbackSection();
            throw;
        }
        return summary_;
    }

private:
    void handle()
    {
        // Tested before the line is split into fields, since such a line has no marker to go by.
        if (lines_.binary() || lines_.tooLong()) {
            const bool binary = lines_.binary();
            lineSkipped(binary ? "not a text line" : "line too long");
            // This shows in the section's closing log line. Should the lost line have been a
            // record, it is missing from s.records as well, and the RECORDNO comparison then holds
            // back the deletion of rows not sent.
            if (section_)
                section_->error = true;
            writeError(lineRef() + (binary ? " is not a text line" : " is too long to be a line of a data file") +
                       ": skipped");
            return;
        }
        const QByteArrayView marker = lines_.field(0);
        // Compares the raw bytes, so choosing the branch needs no string conversion for each line
        // of the file.
        const auto is = [&](const char* text) { return marker == QByteArrayView(text); };
        if (is(DataFile::RecordMarker))
            takeRecord();
        else if (is(DataFile::HeaderMarker) && lines_.field(2) == QByteArrayView(DataFile::TableMarker))
            startSection(lines_.fields());
        else if (is(DataFile::FieldNameMarker))
            takeDefinitionLine(lines_.fields(), section_ ? &section_->definition.names : nullptr, true);
        else if (is(DataFile::FieldTypeMarker))
            takeDefinitionLine(lines_.fields(), section_ ? &section_->definition.types : nullptr, false);
        else if (is(DataFile::FieldSubTypeMarker))
            takeDefinitionLine(lines_.fields(), section_ ? &section_->definition.subTypes : nullptr, false);
        // Any other line (a continuation line not claimed by a record) is skipped.
    }

    // The reader counts from 0, people from 1. The number moves on as text lines are read, which
    // is why takeRecord() saves it first.
    qint64 lineNumber() const { return lines_.index() + 1; }
    QString lineRef() const { return path_ + " line " + QString::number(lineNumber()); }

    void writeError(const QString& text)
    {
        context_.logErrorLine(settings_.task,
                              context_.regional.formatDateTime(context_.clock.now()) + "   " + text + "\r\n");
    }

    void startSection(const QStringList& fields)
    {
        // The previous section must be committed and logged while section_ still holds it;
        // emplace() below discards it.
        if (section_)
            finishSection();
        section_.emplace();
        Section& s = *section_;
        ++summary_.sections;
        // Names and values alternate in the header, so the values sit at the odd positions 1 to
        // 11.
        s.letter = DataFile::Field(fields, 1);
        s.definition.table = DataFile::Field(fields, 3);
        s.caption = DataFile::Field(fields, 9);
        s.status = DataFile::Field(fields, 11);
        bool fieldCountOk = false;
        bool recordCountOk = false;
        const QString fieldCountText = DataFile::Field(fields, 5);
        const QString recordCountText = DataFile::Field(fields, 7);
        s.definition.fieldCount = fieldCountText.toInt(&fieldCountOk);
        s.recordCount = recordCountText.toLongLong(&recordCountOk);
        // A section needs at least one column but may announce no records: RECORDNO 0 is accepted,
        // while FIELDNO 0 or 32768 refuses the section.
        fieldCountOk = fieldCountOk && s.definition.fieldCount >= 1 && s.definition.fieldCount <= kMaxFieldCount;
        recordCountOk = recordCountOk && s.recordCount >= 0;
        if (!fieldCountOk || !recordCountOk) {
            s.definition.fieldCount = 0;
            refuse(lineRef() + ": the header of " + s.definition.table + " has FIELDNO \"" + fieldCountText +
                   "\" and RECORDNO \"" + recordCountText + "\", not numbers: its records are skipped",
                   "bad header");
        }
    }

    // The section is not written at all; every record of it is listed as not landed.
    void refuse(const QString& line, const QString& reason)
    {
        Section& s = *section_;
        // The first reason stands and a section is counted as refused once, however many of its
        // lines are wrong.
        if (s.state == Section::State::Refused)
            return;
        // Refused is final for the section: later definition lines are ignored and
        // sectionWritable() answers false for each record without checking again.
        s.state = Section::State::Refused;
        s.refusal = reason;
        s.error = true;
        ++summary_.refusedSections;
        writeError(line);
        if (rejects_)
            rejects_->add(lineNumber(), s.definition.table, "", reason);
    }

    void takeDefinitionLine(const QStringList& fields, QStringList* target, bool names)
    {
        // This test also protects target, which handle() passes as null when there is no section.
        if (!section_ || section_->state == Section::State::Refused)
            return;
        Section& s = *section_;
        if (s.state != Section::State::Unchecked) {
            // The section's records have begun: its columns can no longer change.
            lineSkipped(DataFile::Field(fields, 0) + " line among the records");
            s.error = true;
            writeError(lineRef() + ": a " + DataFile::Field(fields, 0) + " line among the records of " +
                       s.definition.table + ": skipped");
            return;
        }
        const int n = s.definition.fieldCount;
        // Field 0 is the marker, so FIELDNO 3 needs a line of 4 fields, of which fields 1 to 3 are
        // kept.
        if (fields.size() != n + 1) {
            refuse(lineRef() + ": the " + DataFile::Field(fields, 0) + " line of " + s.definition.table + " has " +
                       QString::number(fields.size() - 1) + " fields where FIELDNO is " + QString::number(n) +
                       ": its records are skipped",
                   "bad " + DataFile::Field(fields, 0) + " line");
            return;
        }
        *target = fields.mid(1, n);
        if (names) {
            // Worked out afresh for each names line, so that a repeated line leaves no stamp
            // column of the earlier one behind.
            s.stampField = -1;
            s.stampColumn.clear();
            s.stampHeld = false;
            for (int k = 0; k < target->size(); ++k) {
                if (DataFile::IsInsertStampName(target->at(k))) {
                    // Field numbers count the marker as 0, so the name at index k belongs to field
                    // k + 1. With several stamp names the last one is used.
                    s.stampField = k + 1;
                    s.stampColumn = target->at(k);
                }
            }
        }
    }

    // Decides, at the section's first record, whether it may be written, and begins it.
    bool sectionWritable()
    {
        Section& s = *section_;
        // The checks below run once per section; later records get the stored answer.
        if (s.state != Section::State::Unchecked)
            return s.state == Section::State::Writable;
        const SectionDefinition& d = s.definition;
        const QString table = d.table;
        // Always returns false, so that a check can refuse the section and leave in one statement.
        const auto refusedBecause = [&](const QString& reason) {
            refuse(table + ": section refused: " + reason, "section refused: " + reason);
            return false;
        };
        // A definition line that never came leaves its list empty. Past this check the three lists
        // can be indexed by any k below fieldCount.
        if (d.names.size() != d.fieldCount || d.types.size() != d.fieldCount || d.subTypes.size() != d.fieldCount)
            return refusedBecause("its FIELDNAME, FIELDTYPE and FIELDSUBTYPE lines are missing");
        // The names become part of statement texts, where they cannot be passed as parameters, so
        // this must come before beginSection().
        if (!d.hasPlainNames())
            return refusedBecause("its table or a column name is not a plain identifier");
        if (!IsKnownSectionLetter(s.letter))
            return refusedBecause("unknown database letter \"" + s.letter + "\"");
        if (!IsKnownSectionTable(s.letterChar(), table))
            return refusedBecause("no export category sends the table " + table + " with the database letter " +
                                  s.letter);
        try {
            // SectionRefused costs this section alone; an exception of another kind goes up to
            // run() and ends the file.
            target_.beginSection(s.letterChar(), d);
        } catch (const SectionRefused& refused) {
            return refusedBecause(refused.text());
        }
        // Set only once the target has begun the section, because finishSection() takes Writable
        // to mean that there is something to commit.
        s.state = Section::State::Writable;
        // The key columns are those of the table just begun, so they must not be asked for
        // earlier.
        s.keyFields = KeyFields(d, target_.keyColumns());
        for (int k = 0; k < d.fieldCount; ++k) {
            if (d.types[k] == "BLOB" && d.subTypes[k] == "1")
                s.textBlobFields.push_back(k + 1);
        }
        // The reader's bound values follow its own reading of the section. They are used only when
        // that definition equals this one; otherwise readerSection is not set and the records go
        // through literals.
        const ReadRecord* read = lines_.record();
        if (read && read->section->planned && SameDefinition(read->section->definition, d))
            s.readerSection = read->section;
        if (settings_.deleteRecordsNotSent && s.letter == "B" && s.status.startsWith('A'))
            s.deleteScope.emplace(SectionDeleteScope('B', table, s.caption), d.names);
        // Without a section that was really begun, finishOnlineWork() has nothing to commit or
        // undo.
        if (s.online())
            onlineBegun_ = true;
        return true;
    }

    // Names a record in the rejects list by its key, for example "A=7, B=12" for key columns A and
    // B. Without key fields the first field is used, and a field whose name is unknown, as when
    // the names line is missing, appears as "#1=7".
    QString keyText(const QStringList& fields) const
    {
        const Section& s = *section_;
        QStringList parts;
        for (int field : s.keyFields.isEmpty() ? QList<int>{1} : s.keyFields)
            parts << s.definition.names.value(field - 1, QString("#%1").arg(field)) + "=" + fields.value(field);
        return parts.join(", ");
    }

    // A record that did not land: counted, and listed with its reason.
    void notLanded(qint64 line, const QStringList& fields, const QString& reason)
    {
        Section& s = *section_;
        // A count above zero also keeps deleteRecordsNotSent() from deleting rows of this section.
        ++s.notWritten;
        ++summary_.failedRecords;
        // Reached for records of a refused section too, so one of those undoes the on-line work of
        // the other sections.
        if (s.online())
            onlineFailure_ = true;
        if (rejects_)
            rejects_->add(line, s.definition.table, keyText(fields), reason);
    }

    // Checks a record, collects its text lines and writes it. The checks that need only the record
    // line come before the text lines are read, and each way out either counts the record as
    // landed or kept or reports it.
    void takeRecord()
    {
        if (!section_) {
            lineSkipped("record line before any section header");
            writeError(lineRef() + ": a record line before any section header: skipped");
            return;
        }
        Section& s = *section_;
        // Saved now because reading the text lines moves the reader on, and messages must name the
        // record's own line.
        const qint64 line = lineNumber();
        record_.start();
        const auto fields = [&]() -> const QStringList& { return record_.texts(); };
        if (!sectionWritable()) {
            notLanded(line, fields(), s.refusal);
            return;
        }
        const SectionDefinition& d = s.definition;
        // The marker counts as a field here too, hence the + 1.
        if (lines_.fieldCount() != d.fieldCount + 1) {
            const QString count = QString::number(lines_.fieldCount() - 1);
            skipRecord(line, fields(),
                       lineRef() + ": the record of " + d.table + " has " + count + " fields where FIELDNO is " +
                           QString::number(d.fieldCount) + ": skipped",
                       "wrong number of fields");
            return;
        }
        // Text-blob counts must be numbers, and their lines must be in the file.
        qint64 wanted = 0;
        qint64 taken = 0;
        int bad = 0;
        // On failure bad is the number of the field with the unusable count, so its name is at bad
        // - 1 and its text at bad.
        if (!TextBlobLineCounts(s.textBlobFields, lines_.fieldViews(), &wanted, &taken, &bad)) {
            skipRecord(line, fields(),
                       lineRef() + ": the text of " + d.table + "." + d.names[bad - 1] + " has the line count \"" +
                           fields()[bad] + "\": the record is skipped",
                       "bad text line count");
            return;
        }
        if (wanted > lines_.linesLeft()) {
            skipRecord(line, fields(),
                       lineRef() + ": the record of " + d.table + " announces " + QString::number(wanted) +
                           " text lines where " + QString::number(lines_.linesLeft()) +
                           " lines are left in the file: skipped",
                       "text lines missing");
            return;
        }

        // The values the reader bound, when it read the section as this one.
        const ReadRecord* read = lines_.record();
        // Null unless the reader bound this record under the same section and with the same number
        // of text lines. Null sends the record through literals, which gives the slower but
        // general path.
        const std::vector<BoundValue>* values = read && read->bound && s.readerSection &&
                                                        read->section == s.readerSection && read->textLines == taken
                                                    ? &read->values
                                                    : nullptr;
        // Must be read before lines_.next() below, after which bytes() belongs to a text line; the
        // literals may be built much later.
        const bool doubleQuote = lines_.bytes().contains('"');
        bool continuationOk = true;
        continuation_.clear();
        continuationTexts_.clear();
        if (taken > 0) {
            // The record line is left behind. A bound record's lines share its
            // chunk: its fields and text lines stay views; otherwise they become texts.
            record_.keep(values != nullptr);
            for (int i = 0; i < taken && lines_.next(); ++i) {
                // The loop goes on past an unreadable line, so that the record's remaining text
                // lines are consumed with it and not taken for lines of their own.
                if (lines_.binary() || lines_.tooLong())
                    continuationOk = false;
                if (values)
                    continuation_.push_back(lines_.bytes());
                else
                    continuationTexts_ << lines_.text();
            }
        }
        // Built on first need and at most once: a record written from bound values needs them only
        // for an error text, a fallback or the store description.
        std::optional<std::vector<RecordLiteral>> literals;
        const auto recordLiterals = [&]() -> const std::vector<RecordLiteral>& {
            if (!literals) {
                for (const QByteArrayView line : continuation_)
                    continuationTexts_ << QString::fromLatin1(line.data(), line.size());
                qsizetype next = 0;
                literals = RecordLiterals(d, fields(), doubleQuote, [&](int count) {
                    const QStringList lines = continuationTexts_.mid(next, count);
                    next += lines.size();
                    return lines;
                });
            }
            return *literals;
        };
        if (!continuationOk) {
            skipRecord(line, fields(),
                       path_ + " line " + QString::number(line) + ": a text line of the record of " + d.table +
                           " is not a text line or too long: the record is skipped",
                       "unreadable text line");
            return;
        }

        // Counts records that reach the write, whether or not it succeeds. This is the number
        // compared with RECORDNO before rows are deleted.
        ++s.records;
        showProgress();
        // The first record's stamp is the reference. One record with a different stamp is enough
        // to stop the deletion, since the stamp then no longer tells sent rows from old ones.
        if (s.stampField > 0) {
            if (!s.stampHeld) {
                s.stampHeld = true;
                s.stampValue = record_.text(s.stampField);
            } else if (!record_.equals(s.stampField, s.stampValue)) {
                s.stampsAgree = false;
            }
        }
        // Done before the write, so the scope covers records that fail or are kept as well.
        if (s.deleteScope)
            s.deleteScope->add(fields());
        // Runs once per file, before its first on-line record is written, with that record's table
        // and first two fields. The flag is set first, so a failed statement is not tried again
        // after rows have been written.
        if (s.online() && !preDeleteDone_) {
            preDeleteDone_ = true;
            QString reason;
            if (!runStatement(OnlinePreDeleteStatement(d.table, fields().value(1), fields().value(2)), &reason))
                statementFailed(line, "the rows of the store and terminal were not deleted first: " + reason);
        }
        try {
            // A false from writeBound() means the values were not written that way, and the same
            // record then goes out as literals.
            if (!values || !target_.writeBound(*values))
                target_.writeRecord(recordLiterals());
        } catch (const TargetUnavailable&) {
            throw; // a batch before the record did not commit: the file stays
        } catch (const DuplicateKey& failure) {
            // A document kept as it was first received is not replaced, and not an error.
            if (IsPlainInsertTable(d.table)) {
                // Not added to notWritten, so a kept document does not hold back the deletion, nor
                // to landed, so a failed commit does not count it as undone.
                ++summary_.keptRecords;
                return;
            }
            recordFailed(line, fields(), RenderStatement(d, recordLiterals()), failure.text());
            return;
        } catch (const Error& failure) {
            recordFailed(line, fields(), RenderStatement(d, recordLiterals()), failure.text());
            return;
        }
        ++summary_.records;
        // Kept beside the file's total so that a failed commit can take back exactly this
        // section's share.
        ++s.landed;
        if (s.online()) {
            ++onlineLanded_;
            // The list stops at the limit but onlineLanded_ goes on, so the totals stay right even
            // when the rejects list is cut.
            if (qsizetype(onlineRecords_.size()) < kMaxOnlineRecordsListed)
                onlineRecords_.push_back({line, d.table, keyText(fields())});
            refreshStoreDescription(fields().value(1), recordLiterals());
        }
    }

    // For a record that failed in the write: its statement is logged with the reason. skipRecord()
    // serves those turned away before a statement existed.
    void recordFailed(qint64 line, const QStringList& fields, const QString& statement, const QString& reason)
    {
        WriteStatementError(context_, settings_.task, statement, reason);
        section_->error = true;
        notLanded(line, fields, reason);
    }

    void skipRecord(qint64 line, const QStringList& fields, const QString& message, const QString& reason)
    {
        section_->error = true;
        writeError(message);
        notLanded(line, fields, reason);
    }

    bool runStatement(const QString& sql, QString* reason)
    {
        // The failure is logged here with its statement; callers only have to count it and say
        // what was not done.
        try {
            target_.execute(sql);
            return true;
        } catch (const Error& failure) {
            WriteStatementError(context_, settings_.task, sql, failure.text());
            *reason = failure.text();
            return false;
        }
    }

    // A line that is not what it claims to be; the section's table names it in the rejects list.
    void lineSkipped(const QString& reason)
    {
        // Counted apart from failed records, because such a line cannot be tied to one.
        ++summary_.skippedLines;
        if (rejects_)
            rejects_->add(lineNumber(), section_ ? section_->definition.table : QString(), "", reason);
    }

    // A statement of the section other than its records failed or could not run.
    void statementFailed(qint64 line, const QString& reason)
    {
        ++summary_.failedStatements;
        if (rejects_)
            rejects_->add(line, section_ ? section_->definition.table : QString(), "", reason);
    }

    // A failed look-up logs the record's statement, rendered only then.
    void refreshStoreDescription(const QString& store, const std::vector<RecordLiteral>& literals)
    {
        std::optional<StoreDescription> description;
        try {
            description = target_.storeDescription(store);
        } catch (const Error& failure) {
            statementFailed(lineNumber(), "the store's names were not read: " + failure.text());
            WriteStatementError(context_, settings_.task, RenderStatement(section_->definition, literals),
                                failure.text());
            return;
        }
        // No description found is not an error: the row stays as it was written.
        if (!description)
            return;
        QString reason;
        // Runs after the record's own write, as it changes rows of the same table. One success is
        // enough for the sales monitor flag to be raised after the commit.
        if (runStatement(StoreDescriptionStatement(section_->definition.table, store, *description), &reason))
            storeFound_ = true;
        else
            statementFailed(lineNumber(), "the store's names were not written: " + reason);
    }

    void showProgress()
    {
        const Section& s = *section_;
        // A section's first record is always shown, so even a short section appears; after that at
        // least 250 ms lie between two displays.
        if (s.records != 1 && progressClock_.elapsed() < kProgressIntervalMsecs)
            return;
        progressClock_.restart();
        context_.frontEnd.showStatus(StatusTexts::ImportProgress(lines_.index(), lines_.lineCount(),
                                                                 s.definition.table, s.records, s.recordCount));
        // The picture follows whether the count is odd at that moment, so two displays in a row
        // can show the same one.
        context_.frontEnd.setTrayPicture(s.records % 2 ? TrayPicture::Running : TrayPicture::RunningAlternate);
    }

    void finishSection()
    {
        Section& s = *section_;
        // A refused section, or one without records, was never begun at the target and gets only
        // its log line.
        if (s.state == Section::State::Writable) {
            if (const qint64 earlier = target_.failedInEarlierImport(); earlier > 0) {
                // Taken as written above, they failed in the import cut short.
                s.error = true;
                // Must precede deleteRecordsNotSent(), which these failures hold back. With 100
                // records taken as written and 3 failed earlier, landed becomes 97 and the failed
                // total grows by 3.
                s.notWritten += earlier;
                s.landed -= earlier;
                summary_.records -= earlier;
                summary_.failedRecords += earlier;
                if (rejects_)
                    rejects_->add(0, s.definition.table, "",
                                  QString::number(earlier) +
                                      " records failed in the interrupted import of this file: see its error file");
            }
            // Comes before the commit, so that the deletion belongs to the section's work and is
            // not left over after it.
            deleteRecordsNotSent();
            try {
                target_.commitSection();
            } catch (const TargetUnavailable&) {
                throw; // earlier batches are permanent: the journal lets the next run complete the section
            } catch (const Error& failure) {
                // Nothing of the section stays: its records did not land after all.
                s.error = true;
                writeError(s.definition.table + ": " + failure.text());
                // Moves the section's landed records from written to failed. Those that failed
                // singly are not in landed, so none is counted twice.
                summary_.records -= s.landed;
                summary_.failedRecords += s.landed;
                if (rejects_ && s.landed > 0)
                    rejects_->add(0, s.definition.table, "",
                                  QString::number(s.landed) + " records undone: the commit failed: " + failure.text());
            }
        }
        context_.logLine(settings_.task, settings_.caption,
                         "  - " + s.definition.table + " (" + s.status + ")... " +
                             (s.error ? Texts::SectionError : Texts::SectionOk));
        // Ends the life of s, so nothing may use it after this.
        section_.reset();
    }

    // Rows the sender no longer has: in a full export every row it sent carries
    // the same insert stamp, so a row with another stamp, inside the rows the
    // sender's rule selects, is one it does not have.
    void deleteRecordsNotSent()
    {
        Section& s = *section_;
        // Without a scope, a stamp column or a record to take the stamp from there is nothing to
        // compare, and the section ends without a deletion or an error.
        if (!s.deleteScope || s.stampColumn.isEmpty() || !s.stampHeld || s.definition.table.isEmpty())
            return;
        if (!s.deleteScope->scopeKnown())
            return; // the rule never deletes (TBL_SETUP, documents kept as received, transfers)
        QString why;
        // Built before the checks so that the error log can show the statement that was not run.
        const QString sql = s.deleteScope->statement(s.definition.table, s.stampColumn, s.stampValue, &why);
        // Only a complete section tells which rows the sender has: a row whose
        // record failed or is missing still carries its old stamp.
        QString reason;
        // Failed records are tested first because they are the cause to report. Then the counts
        // must match: 9 records read where RECORDNO is 10 means that a row of the missing record
        // would be deleted as not sent.
        if (s.notWritten > 0)
            reason = QString::number(s.notWritten) + " records were not imported";
        else if (s.records != s.recordCount)
            reason = QString::number(s.records) + " records were read where RECORDNO is " +
                     QString::number(s.recordCount);
        else if (!s.stampsAgree)
            reason = "the records do not all carry the same " + s.stampColumn;
        else if (sql.isEmpty())
            reason = why;
        if (!reason.isEmpty()) {
            s.error = true;
            // Failed records are counted already; any other reason is a failure of its own.
            if (s.notWritten == 0)
                statementFailed(0, "rows not sent are not deleted: " + reason);
            writeError(sql.isEmpty() ? "Rows of " + s.definition.table + " not sent are not deleted: " + reason
                                     : sql + " not run: " + reason);
            return;
        }
        QString failure;
        if (!runStatement(sql, &failure)) {
            s.error = true;
            statementFailed(0, "rows not sent are not deleted: " + failure);
        }
    }

    // The on-line work of the file commits only when every on-line record landed.
    void finishOnlineWork()
    {
        if (!onlineBegun_)
            return;
        QString undone;
        if (onlineFailure_) {
            // The rejects list names each record that landed as undone, while the one that caused
            // it was listed when it failed.
            target_.finishOnline(false);
            undone = "undone: another on-line record of the file did not land";
        } else {
            try {
                target_.finishOnline(true);
            } catch (const Error& failure) {
                undone = "undone: the commit failed: " + failure.text();
            }
        }
        if (undone.isEmpty()) {
            // Raised after the commit, so the monitor reads the new rows.
            if (storeFound_) {
                // The rows are committed by now, so a failure here counts as a failed statement
                // and does not undo any record.
                try {
                    RaiseSalesMonitorFlag(settings_.flagFile);
                } catch (const Error& failure) {
                    ++summary_.failedStatements;
                    if (rejects_)
                        rejects_->add(0, "", "", failure.text());
                    writeError(failure.text());
                }
            }
            return;
        }
        const qint64 landed = onlineLanded_;
        writeError("The on-line sales rows of " + path_ + " are left as they were (" + QString::number(landed) +
                   " records " + undone + ")");
        // Records that failed singly were counted in notLanded(); only the landed ones still have
        // to change sides.
        summary_.records -= landed;
        summary_.failedRecords += landed;
        if (rejects_) {
            for (const OnlineRecord& record : onlineRecords_)
                rejects_->add(record.line, record.table, record.key, undone);
        }
    }

    AppContext& context_;
    ImportTarget& target_;
    const QString path_;
    const ImportSettings& settings_;
    const std::atomic_bool& stop_;
    RejectsSink* rejects_;
    // Must stay declared before record_, whose initializer uses it: members are constructed in the
    // order of their declaration.
    ImportReader lines_;
    // The record being written: its fields and its text lines.
    importing::RecordFields record_{lines_};
    std::vector<QByteArrayView> continuation_; // views while the record's chunk is current
    QStringList continuationTexts_;
    // Empty until the first table header; lines that need a section must test it.
    std::optional<Section> section_;
    bool preDeleteDone_ = false;
    bool onlineBegun_ = false;
    bool onlineFailure_ = false;
    bool storeFound_ = false;
    qint64 onlineLanded_ = 0;
    std::vector<OnlineRecord> onlineRecords_;
    ImportSummary summary_;
    QElapsedTimer progressClock_;
};

} // namespace

// Each call builds its own FileImport, so no state passes from one file to the next. Exceptions of
// the run reach the caller.
ImportSummary ImportDataFile(AppContext& context, ImportTarget& target, const QString& path,
                             const ImportSettings& settings, const std::atomic_bool& stop, RejectsSink* rejects)
{
    FileImport import(context, target, path, settings, stop, rejects);
    return import.run();
}

} // namespace vantreo
