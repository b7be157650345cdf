#pragma once
#include "sales/SalesMeasures.h"
#include "sales/ViewSettings.h"

#include <QString>
#include <QUrlQuery>
#include <array>
#include <optional>

namespace vantreo {

// What a viewer picked on a page, each value one the page offers: measures
// among the fifteen (by their key suffix, "Gross", "Net", "CS", ...), the
// grouping of the takings table ("zone", "region", "area", "group" or "none"),
// the diagram of the charts ("column" or "bar") and, on a store's page, the
// store. Parameters: m (repeated), pick=1 (the measures were picked, even if
// none), group, diagram, store.
struct WebChoices {
    std::array<bool, kMeasureCount> measures{};
    int groupColumn = -1; // -1 or the SalesTableModel column grouped by
    DiagramKind diagram = DiagramKind::Column;
    QString store;

    // The query that keeps the measures, the grouping and the diagram in a link.
    QUrlQuery query() const;
    // The same with the store added.
    QUrlQuery storeQuery(const QString& code) const;
};

// The grouping names and their columns, in the order the page offers them.
struct GroupingChoice {
    const char* name;
    int column;
    const char* caption;
};
const std::array<GroupingChoice, 5>& GroupingChoices();

// Reads the query of a page; empty when a parameter is unknown, repeated where
// it may not be, or has a value the page does not offer. The store is only
// read here; whether the store exists is for the page to check.
std::optional<WebChoices> ReadChoices(const QUrlQuery& query, const WebChoices& defaults, bool storePage);

} // namespace vantreo
