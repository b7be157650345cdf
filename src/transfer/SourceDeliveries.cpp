/*
 * Counts deliveries per file for one source and gives out the file's identity for deletion only
 * when that count equals the number of pairs handled.
 */
#include "transfer/SourceDeliveries.h"

namespace vantreo {

void SourceDeliveries::clear()
{
    pairs_ = 0;
    deliveries_.clear();
    failed_.clear();
    differs_.clear();
}

void SourceDeliveries::delivered(const QString& file, const FileIdentity& identity)
{
    Delivery& delivery = deliveries_[file];
    // A count of 0 means operator[] has just made the entry, so this first identity becomes the
    // reference.
    if (delivery.count == 0)
        delivery.identity = identity;
    else if (!(delivery.identity == identity))
        delivery.mixed = true;
    ++delivery.count;
}

std::optional<FileIdentity> SourceDeliveries::deliveredEverywhere(const QString& file) const
{
    const auto found = deliveries_.constFind(file);
    if (found == deliveries_.constEnd() || pairs_ == 0 || found->count != pairs_ || found->mixed ||
        failed_.contains(file) || differs_.contains(file))
        return std::nullopt;
    return found->identity;
}

} // namespace vantreo
