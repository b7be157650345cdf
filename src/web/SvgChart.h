#pragma once
#include "sales/ViewSettings.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vantreo {

// One series of a chart: a measure's values, one per category (NaN: no bar).
struct ChartSeries {
    QString name;
    int colour = 0; // the measure's index, so a measure keeps its colour on every chart
    QList<double> values;
};

struct ChartSpec {
    QString title;
    QStringList categories;
    QList<ChartSeries> series;
    DiagramKind diagram = DiagramKind::Column;
    ValuePosition valuePosition = ValuePosition::None;
    QString valueFormat = ",0;-,0";
};

// The chart as an SVG element of its own, built as text (nothing loaded at
// run time): a column diagram grows to the right and a bar diagram downwards
// with the number of categories; every text is escaped.
QString RenderSvgChart(const ChartSpec& spec);

} // namespace vantreo
