#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

namespace vantreo {

class Settings;

// The name that ties the data files of one sender together: the received
// file's name without ".dat" and without a date suffix "_yyyymmdd"
// (File0003_20240316.dat and File0003.dat are both "File0003").
QString SenderName(const QString& fileName);

// Keeps an older file from being imported over newer data: per task and
// sender, the export time of the newest file imported so far (when its data
// file was last written, as its archive records it) is kept in the task's
// section of the settings file. A file exported before it is refused.
class ImportOrder {
public:
    ImportOrder(Settings& settings, int task);

    std::optional<QDateTime> newest(const QString& sender) const;
    // True when a file of `sender` exported at `exported` may be imported.
    bool allows(const QString& sender, const QDateTime& exported) const;
    // Records `exported` when it is later than what is kept. A time more than
    // a day ahead of `now` (a sender's clock gone wrong) is not kept, so it
    // cannot hold back every file that follows. Raises vantreo::Error when the
    // settings file cannot be written.
    void record(const QString& sender, const QDateTime& exported, const QDateTime& now);

private:
    QString key(const QString& sender) const;

    Settings& settings_;
    int task_;
};

} // namespace vantreo
