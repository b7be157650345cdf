/*
 * Serves the fields of the record line being written and matches sections with their keys.
 * RecordFields answers from its texts once built, else from kept views, else from the reader's
 * current line. So keep() must run before the reader moves on, and start() before the next record.
 */
#include "exchange/ImportSection.h"

namespace vantreo {

namespace {

int columnIndex(const QStringList& names, const QString& column)
{
    for (int k = 0; k < names.size(); ++k) {
        if (names[k].compare(column, Qt::CaseInsensitive) == 0)
            return k;
    }
    return -1;
}

} // namespace

namespace importing {

void RecordFields::keep(bool views)
{
    // Copies the views, not the bytes under them, which stay in the reader's chunk.
    if (views)
        views_ = reader_.fieldViews();
    else
        texts();
}

const QStringList& RecordFields::texts()
{
    if (!texts_) {
        // Kept views go first: the reader may already stand on a later line.
        if (views_.empty()) {
            texts_ = reader_.fields();
        } else {
            texts_.emplace();
            for (const QByteArrayView field : views_)
                *texts_ << QString::fromLatin1(field.data(), field.size());
        }
    }
    return *texts_;
}

QByteArrayView RecordFields::view(int k) const
{
    if (views_.empty())
        return reader_.field(k);
    return k >= 0 && size_t(k) < views_.size() ? views_[size_t(k)] : QByteArrayView();
}

QString RecordFields::text(int k)
{
    if (texts_)
        return texts_->value(k);
    const QByteArrayView field = view(k);
    return QString::fromLatin1(field.data(), field.size());
}

bool RecordFields::equals(int k, const QString& value)
{
    if (texts_)
        return texts_->value(k) == value;
    const QByteArrayView field = view(k);
    return QLatin1StringView(field.data(), field.size()) == value;
}

} // namespace importing

bool SameDefinition(const SectionDefinition& a, const SectionDefinition& b)
{
    return a.table == b.table && a.fieldCount == b.fieldCount && a.names == b.names && a.types == b.types &&
           a.subTypes == b.subTypes;
}

QList<int> KeyFields(const SectionDefinition& d, const QStringList& keyColumns)
{
    QList<int> fields;
    for (const QString& column : keyColumns) {
        const int k = columnIndex(d.names, column);
        // One column not found gives up the whole key, fields already collected included.
        if (k < 0)
            return {1};
        // Names count from 0, fields from 1: key column "b" in names A, B gives field 2.
        fields << k + 1;
    }
    return fields.isEmpty() ? QList<int>{1} : fields;
}

} // namespace vantreo
