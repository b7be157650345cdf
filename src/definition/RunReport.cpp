/*
 * Collects the failures and failed-item counts of a run and words them as text. Both lists keep
 * the order first met and hold each reason or noun once.
 */
#include "definition/RunReport.h"

namespace vantreo {

void RunReport::fail(const QString& reason)
{
    // Whitespace is collapsed before the comparison, so reasons that differ only in spacing or
    // line breaks count as one.
    const QString text = reason.simplified();
    // The same reason met twice (one per file, say) is said once.
    if (!failures_.contains(text))
        failures_ << text;
}

void RunReport::itemsFailed(qint64 count, const QString& noun)
{
    // A zero count must not add an entry, because hasFailedItems only asks whether the list is
    // empty.
    if (count <= 0)
        return;
    for (auto& item : items_) {
        if (item.first == noun) {
            item.second += count;
            return;
        }
    }
    items_.append({noun, count});
}

QString RunReport::failureText() const
{
    return failures_.join("; ");
}

QString RunReport::failedItemsText() const
{
    QStringList parts;
    for (const auto& item : items_)
        parts << QString::number(item.second) + " " + item.first + (item.second == 1 ? "" : "s") + " failed";
    return parts.join(", ");
}

qint64 RunReport::failedItems(const QString& noun) const
{
    for (const auto& item : items_) {
        if (item.first == noun)
            return item.second;
    }
    return 0;
}

} // namespace vantreo
