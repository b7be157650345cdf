#pragma once
#include <QString>

namespace vantreo {

// Formats `value` with a number format of up to three sections separated by
// ";" (positive; negative; zero). In a section "0" is a digit always shown,
// "#" a digit shown when significant, "." starts the decimals and a "," before
// it asks for thousands separators; other characters are copied as they stand,
// and text in quotes is copied without them. A negative value formatted by its
// own section shows no minus sign of its own (",0;-,0" writes the minus itself);
// without a negative section it gets a leading "-".
// ",0.00;-,0.00" gives "1,234.50" and "-1,234.50"; ",0;-,0" gives "1,235".
QString FormatNumber(double value, const QString& format, const QString& thousandsSeparator = ",",
                     QChar decimalSeparator = '.');

} // namespace vantreo
