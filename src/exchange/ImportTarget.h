#pragma once
#include "engine/RecordStatement.h"

#include <QChar>
#include <QString>
#include <optional>
#include <vector>

namespace vantreo {

// The descriptive names of a store in the back-office store master.
struct StoreDescription {
    QString description; // M_DESC
    QString zone;        // M_STORE_ZON
    QString region;      // M_STORE_REGION
    QString area;        // M_STORE_AREA
    QString group;       // M_STORE_GROUP
};

// Where the records of a data file go. One section at a time: its records and
// statements share one transaction, committed when the section is finished.
// Every call that runs a statement raises vantreo::Error with the engine's
// reason when it fails; a failed statement is undone alone and the section
// goes on.
class ImportTarget {
public:
    virtual ~ImportTarget() = default;

    // Starts the section on the database of `letter` (B, F, O; T goes to O).
    virtual void beginSection(QChar letter, const SectionDefinition& section) = 0;
    // Writes one record of the section: the values of RecordLiterals, in order.
    virtual void writeRecord(const std::vector<RecordLiteral>& literals) = 0;
    // Runs a statement text on the section's database, in its transaction.
    virtual void execute(const QString& sql) = 0;
    // Makes the section's work permanent. Raises when the commit fails (all of it is then undone).
    virtual void commitSection() = 0;
    // Undoes everything since beginSection.
    virtual void rollbackSection() noexcept = 0;

    // The store's names from the back-office store master; nothing when the store
    // is not there or the back office cannot be reached.
    virtual std::optional<StoreDescription> storeDescription(const QString& storeCode) = 0;
};

} // namespace vantreo
