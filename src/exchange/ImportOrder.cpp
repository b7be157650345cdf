/*
 * Decides whether a received file may be imported by comparing its export time with the newest one
 * kept for its sender in the settings. The sender's name, percent-encoded, is part of the key, so
 * files that differ only in their date suffix share one kept time.
 */
#include "exchange/ImportOrder.h"
#include "definition/SettingsKeys.h"
#include "definition/TaskKeys.h"
#include "shell/Settings.h"

#include <QRegularExpression>
#include <QUrl>

namespace vantreo {

namespace {

constexpr const char* kTimeFormat = "yyyy/MM/dd HH:mm:ss";

} // namespace

QString SenderName(const QString& fileName)
{
    QString name = fileName;
    if (name.endsWith(".dat", Qt::CaseInsensitive))
        name.chop(4);
    static const QRegularExpression dateSuffix("_\\d{8}$");
    name.remove(dateSuffix);
    return name;
}

ImportOrder::ImportOrder(Settings& settings, int task) : settings_(settings), task_(task) {}

QString ImportOrder::key(const QString& sender) const
{
    // Any character a key line could misread is written as %XX.
    return KeyName(Key::ProcessInLastExport, QString::fromLatin1(QUrl::toPercentEncoding(sender)));
}

std::optional<QDateTime> ImportOrder::newest(const QString& sender) const
{
    const QString text = settings_.readText(TaskSection(task_), key(sender));
    const QDateTime time = QDateTime::fromString(text, kTimeFormat);
    // Missing and unreadable text both count as nothing kept, so allows() then lets any file
    // through.
    if (!time.isValid())
        return std::nullopt;
    return time;
}

bool ImportOrder::allows(const QString& sender, const QDateTime& exported) const
{
    const std::optional<QDateTime> kept = newest(sender);
    // An equal time passes, so the newest file can be imported again.
    return !kept || exported >= *kept;
}

void ImportOrder::record(const QString& sender, const QDateTime& exported, const QDateTime& now)
{
    // With `now` at 10:00 on the 16th, 10:00 on the 17th is still kept and a second later is not.
    if (!exported.isValid() || exported > now.addDays(1))
        return;
    const std::optional<QDateTime> kept = newest(sender);
    if (kept && exported <= *kept)
        return;
    settings_.writeText(TaskSection(task_), key(sender), exported.toString(kTimeFormat));
}

} // namespace vantreo
