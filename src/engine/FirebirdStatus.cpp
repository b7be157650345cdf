#include "engine/FirebirdStatus.h"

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
    QString text = QString::fromLocal8Bit(buffer, static_cast<qsizetype>(qMin<unsigned>(length, sizeof buffer)));
    QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    return lines.join("; ");
}

} // namespace vantreo::fb
