#pragma once
#include "transfer/FileIdentity.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

namespace vantreo {

// What became of the files of one source across its pairs, so that deleting
// the source removes exactly the files every destination holds. A file is
// keyed by its local path (file and directory sources) or its listed name (FTP
// sources) and remembered with the identity it had when it was sent.
class SourceDeliveries {
public:
    void clear();

    // A pair of the source reached a transfer cell.
    void pairHandled() { ++pairs_; }
    bool anyPairHandled() const { return pairs_ > 0; }

    // The file reached one destination: copied there, or found there identical.
    // `identity` is the file's as read before it was copied or compared.
    void delivered(const QString& file, const FileIdentity& identity);
    // The file did not reach one destination: its copy failed.
    void failed(const QString& file) { failed_.insert(file); }
    // One destination already holds a different file under its name: it was not sent there.
    void differs(const QString& file) { differs_.insert(file); }

    bool hasFailed(const QString& file) const { return failed_.contains(file); }
    bool isDiffering(const QString& file) const { return differs_.contains(file); }
    // Files that failed to reach at least one destination.
    qsizetype failedCount() const { return failed_.size(); }

    // The identity the file had when every handled pair delivered it, all of
    // them the same file; none otherwise (not everywhere, a failure, a
    // destination with a different file, or a file replaced between two pairs).
    std::optional<FileIdentity> deliveredEverywhere(const QString& file) const;

private:
    struct Delivery {
        FileIdentity identity;
        int count = 0;
        bool mixed = false; // two pairs sent two different files under this name
    };
    int pairs_ = 0;
    QHash<QString, Delivery> deliveries_;
    QSet<QString> failed_;
    QSet<QString> differs_;
};

} // namespace vantreo
