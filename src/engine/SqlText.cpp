#include "engine/SqlText.h"

#include <QRegularExpression>

namespace vantreo::SqlText {

QString Quote(const QString& text)
{
    QString quoted = text;
    quoted.replace('\'', "''");
    return '\'' + quoted + '\'';
}

bool IsPlainIdentifier(const QString& name)
{
    static const QRegularExpression pattern("\\A[A-Za-z][A-Za-z0-9_$]*\\z");
    return pattern.match(name).hasMatch();
}

bool IsPlainNumber(const QString& text)
{
    static const QRegularExpression pattern("\\A[+-]?[0-9]+(\\.[0-9]+)?([eE][+-]?[0-9]+)?\\z");
    return pattern.match(text).hasMatch();
}

} // namespace vantreo::SqlText
