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
        if (k < 0)
            return {1};
        fields << k + 1;
    }
    return fields.isEmpty() ? QList<int>{1} : fields;
}

} // namespace vantreo
