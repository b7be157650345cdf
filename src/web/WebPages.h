#pragma once
#include "sales/ViewSettings.h"
#include "web/WebPage.h"

#include <QString>

namespace vantreo {

// The pages of the web view, built from one SalesView with the monitor's own
// models and formats.
namespace WebPages {

// Today's takings per store, grouped like the monitor's grid, with group sums and totals.
QString Takings(const PageFrame& frame);
// One store's terminals: the cards and the terminal chart.
QString Store(const PageFrame& frame);
// The store, zone, region, area and group charts.
QString Charts(const PageFrame& frame, const ViewSettings& viewSettings);
QString Login(const QString& title, const QString& message, const QString& userName);
QString Message(const QString& title, const QString& message, bool loggedIn);

} // namespace WebPages
} // namespace vantreo
