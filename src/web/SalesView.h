#pragma once
#include "sales/SalesData.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <array>

namespace vantreo {

// One read of the on-line sales for the web view, made by the monitor's own
// queries and never changed once made: every page of one refresh shows the
// same figures, however many clients ask.
struct SalesView {
    // Counts the reads since the start; a page that shows another number is out of date.
    quint64 generation = 0;
    // Both of the monitor's connections opened and every query ran.
    bool connected = false;
    QList<SalesRow> sales;
    std::array<QList<SummaryRow>, kSummaryChartCount> charts;
    // The terminal rows of every store in `sales`, by store code.
    QHash<QString, QList<TerminalRow>> terminals;
    QDateTime readAt;
    // When the import that this read follows left its flag file; invalid when none was seen yet.
    QDateTime lastImport;

    bool hasStore(const QString& code) const { return terminals.contains(code); }
};

} // namespace vantreo
