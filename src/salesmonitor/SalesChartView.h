#pragma once
#include "sales/SalesData.h"
#include "sales/ViewSettings.h"

#include <QChartView>
#include <QList>
#include <QStringList>
#include <array>

class QGraphicsSimpleTextItem;
class QAbstractBarSeries;
class QCategoryAxis;

namespace vantreo {

// One sales chart: a category per key value ("(none)" for an empty one), one
// bar series per shown measure, each value the measure's sum for the category.
// Column or bar diagram; value captions at one of the five positions, and the
// numbers of the value axis, formatted with the value format. A caption that
// would cover one already placed is left out.
class SalesChartView : public QChartView {
    Q_OBJECT
public:
    // `acountSpelling`: name the Charge To Account series "Charge To Acount".
    SalesChartView(const QString& title, bool acountSpelling, QWidget* parent = nullptr);

    // Rows with the same key add up into one category, in the order first met.
    void setRows(const QList<std::pair<QString, MeasureValues>>& rows);
    void setVisibleMeasures(const std::array<bool, kMeasureCount>& visible);
    void setDiagram(DiagramKind diagram);
    void setValuePosition(ValuePosition position);
    void setValueFormat(const QString& format);

    DiagramKind diagram() const { return diagram_; }
    ValuePosition valuePosition() const { return position_; }
    QStringList categories() const { return categories_; }
    // The names of the chart's series, in measure order.
    QStringList seriesNames() const;
    // The value captions on show, and where they are.
    QStringList valueCaptions() const;
    QList<QRectF> valueCaptionRects() const;
    // The numbers along the value axis.
    QStringList valueAxisLabels() const;

private:
    void rebuild();
    void placeCaptions();
    void buildValueAxis();

    bool acountSpelling_;
    QStringList categories_;
    QList<MeasureValues> values_;
    std::array<bool, kMeasureCount> visible_{};
    DiagramKind diagram_ = DiagramKind::Column;
    ValuePosition position_ = ValuePosition::None;
    QString format_ = ",0;-,0";
    QAbstractBarSeries* series_ = nullptr;
    QList<int> seriesMeasures_; // measure of each bar set
    QList<QGraphicsSimpleTextItem*> captions_;
    QCategoryAxis* valueAxis_ = nullptr;
};

} // namespace vantreo
