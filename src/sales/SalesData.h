#pragma once
#include "sales/SalesMeasures.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>

namespace vantreo {

// One row of the sales query: a store's sums of one close date, with the
// store's names looked up in the store list.
struct SalesRow {
    QString store;
    QDateTime closeDate;
    MeasureValues values = NullMeasures();
    QString description, zone, region, area, group;
};

// One OL_SALES row of the current store (terminal cards and terminal chart).
struct TerminalRow {
    QString terminal;
    QDateTime closeDate;
    MeasureValues values = NullMeasures();
};

// One row of a summary chart query: its key and the fifteen sums.
struct SummaryRow {
    QString key;
    MeasureValues values = NullMeasures();
};

enum class SummaryChart { Store, Zone, Region, Area, Group };
inline constexpr int kSummaryChartCount = 5;

// Everything one refresh read.
struct SalesSnapshot {
    QList<SalesRow> sales;
    std::array<QList<SummaryRow>, kSummaryChartCount> charts;
    // The store the terminal rows belong to, and its rows.
    QString terminalStore;
    QList<TerminalRow> terminals;
};

// The terminal rows of one store, read when the current table row moves.
struct TerminalRows {
    QString store;
    QList<TerminalRow> terminals;
};

} // namespace vantreo

