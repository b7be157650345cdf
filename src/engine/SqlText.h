#pragma once
#include <QByteArrayView>
#include <QString>

// Safe pieces of SQL text built from data: quoted strings, checked names and numbers.
namespace vantreo::SqlText {

// `text` as an SQL string literal: enclosed in single quotes, each single quote doubled.
QString Quote(const QString& text);
// A letter followed by letters, digits, "_" or "$": safe to use as an unquoted name.
bool IsPlainIdentifier(const QString& name);
// An optional sign, digits, an optional point with digits, an optional exponent.
bool IsPlainNumber(const QString& text);
bool IsPlainNumber(QByteArrayView text);

} // namespace vantreo::SqlText
