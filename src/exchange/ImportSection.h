#pragma once
#include "engine/RecordStatement.h"
#include "exchange/DeleteScope.h"
#include "exchange/ImportReader.h"
#include "exchange/RecordBinding.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace vantreo {

// What ImportDataFile keeps of the section it is reading (its own names, kept
// apart from the rest of the program).
namespace importing {

// The state of the section being read.
struct Section {
    enum class State { Unchecked, Writable, Refused };

    QString letter;
    SectionDefinition definition;
    qint64 recordCount = 0; // RECORDNO
    QString caption;        // CAPTION
    QString status;         // STATUS: D, A or AC
    State state = State::Unchecked;
    QString refusal;        // why the section is refused
    bool error = false;
    qint64 records = 0;     // record lines met (the progress counter)
    qint64 notWritten = 0;  // records that did not land
    qint64 landed = 0;      // records written
    QList<int> keyFields;   // field indexes of the key shown in the rejects list
    std::vector<int> textBlobFields; // field indexes (from 1) of the text blobs
    // The reader's definition of the section when it is the same as this one:
    // the values the reader bound for its records are then written as they are.
    std::shared_ptr<const ReaderSection> readerSection;
    int stampField = -1;    // field index of the insert-stamp column
    QString stampColumn;
    QString stampValue;
    bool stampHeld = false;
    bool stampsAgree = true;
    std::optional<DeleteScopeRecords> deleteScope;

    bool online() const { return letter == "T" || letter == "O"; }
    QChar letterChar() const { return letter.isEmpty() ? QChar() : letter.at(0); }
};

// A landed on-line record, listed should the file's on-line work be undone.
struct OnlineRecord {
    qint64 line;
    QString table;
    QString key;
};

// The fields of the record line being written: views of the line's bytes
// while the reader holds them, texts once a message, a list or a literal
// needs them.
class RecordFields {
public:
    explicit RecordFields(const ImportReader& reader) : reader_(reader) {}

    // The reader is on the record line.
    void start()
    {
        views_.clear();
        texts_.reset();
    }
    // Before the reader leaves the line: views for a record whose chunk stays
    // current (a bound record and its text lines), texts otherwise.
    void keep(bool views);
    const QStringList& texts();
    // Field k as it is now; the text of the stamp (field k) equals `value`.
    QString text(int k);
    bool equals(int k, const QString& value);

private:
    QByteArrayView view(int k) const;

    const ImportReader& reader_;
    std::vector<QByteArrayView> views_;
    std::optional<QStringList> texts_;
};

} // namespace importing

// True when both hold the same definition lines.
bool SameDefinition(const SectionDefinition& a, const SectionDefinition& b);
// Field indexes of the key columns; the first column when the key is not known.
QList<int> KeyFields(const SectionDefinition& d, const QStringList& keyColumns);

} // namespace vantreo
