#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace vantreo {

// What the steps of one run say about what they really did. The runner turns it
// into the run's outcome once the steps have run: a failure fails the run,
// failed items (files, records) with the rest gone through complete it with
// errors. Written and read by the run's worker only.
class RunReport {
public:
    // A step could not do its job: a database it needs did not open, a login
    // was refused, nothing of a file was imported. The run fails.
    void fail(const QString& reason);
    // `count` items of a kind failed while the others went through. `noun` is
    // the singular ("file", "record"); the text adds the plural "s".
    void itemsFailed(qint64 count, const QString& noun);

    bool failed() const { return !failures_.isEmpty(); }
    bool hasFailedItems() const { return !items_.isEmpty(); }
    // The reasons of the failures, in the order met, joined by "; ".
    QString failureText() const;
    // "3 records failed, 1 file failed", kinds in the order first met.
    QString failedItemsText() const;
    qint64 failedItems(const QString& noun) const;

private:
    QStringList failures_;
    QList<QPair<QString, qint64>> items_;
};

} // namespace vantreo
