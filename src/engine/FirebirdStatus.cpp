/*
 * Turns failed Firebird calls into one-line texts and exceptions. RaiseStatementFailure lets
 * IsDuplicateKey choose the exception type and takes the wording from ErrorText.
 */
#include "engine/FirebirdStatus.h"
#include "engine/BoundStatement.h"

#include <QStringList>

namespace vantreo::fb {

Firebird::IMaster* Master()
{
    return Firebird::fb_get_master_interface();
}

QString ErrorText(const Firebird::FbException& failure)
{
    char buffer[2048];
    const unsigned length = Master()->getUtilInterface()->formatStatus(buffer, sizeof buffer, failure.getStatus());
    // The reported length is capped at the buffer size, so the conversion stays inside the buffer.
    QString text = QString::fromLocal8Bit(buffer, static_cast<qsizetype>(qMin<unsigned>(length, sizeof buffer)));
    QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    // Lines of blanks alone are empty after trimming and would leave a bare "; " in the result.
    lines.removeAll(QString());
    return lines.join("; ");
}

bool IsDuplicateKey(const Firebird::FbException& failure)
{
    // The vector holds (kind, value) pairs up to isc_arg_end; the codes follow isc_arg_gds.
    const intptr_t* at = failure.getStatus()->getErrors();
    // The walk goes on past the first code, as a key violation may stand further along; a null
    // vector gives false.
    while (at && *at != isc_arg_end) {
        const intptr_t kind = at[0];
        const intptr_t value = at[1];
        if (kind == isc_arg_gds && (value == isc_unique_key_violation || value == isc_no_dup))
            return true;
        // A counted string takes three slots: kind, length, text.
        at += kind == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

void RaiseStatementFailure(const Firebird::FbException& failure)
{
    if (IsDuplicateKey(failure))
        throw DuplicateKey(ErrorText(failure));
    throw Error(ErrorText(failure));
}

} // namespace vantreo::fb
