/*
 * Keeps one running total per category and draws the totals as grouped bars with hand-placed
 * number captions. Setters store their input and then redo only what it affects: rows, measures
 * and diagram rebuild series and axes, the format redoes axis labels and captions, the position
 * moves captions only. A rebuild ends by laying out the value axis and then the captions, because
 * captions are mapped through the finished axes. Category names and totals are parallel lists, and
 * each bar set holds one value per category, which caption placement relies on when it indexes the
 * sets.
 */
#include "salesmonitor/SalesChartView.h"
#include "sales/NumberFormat.h"

#include "sales/MonitorTexts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QHash>
#include <QHorizontalBarSeries>
#include <cmath>

namespace vantreo {

namespace {

// Ticks of a value axis from `low` to `high`: whole steps of 1, 2 or 5 times
// a power of ten, about five of them, always taking in zero.
struct AxisTicks {
    double first;
    double last;
    double step;
};

// Splits the range into about five parts and rounds the part up to 1, 2, 5 or 10 times its power
// of ten. For 0 to 1234 the raw part is 246.8, the magnitude 100 and the ratio 2.468, so the step
// is 500 and the axis runs from 0 to 1500. For -30 to 120 the step is 50 and the axis runs from
// -50 to 150.
AxisTicks NiceTicks(double low, double high)
{
    // Bars grow from zero, so zero must lie on the axis even when all values have the same sign.
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
    // An empty range has to leave here: the logarithm of zero below would give no usable step.
    if (!(high > low)) // nothing to show: zero and one
        return {0.0, 1.0, 1.0};
    const double raw = (high - low) / 5.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double normal = raw / magnitude;
    double step = (normal <= 1.0 ? 1.0 : normal <= 2.0 ? 2.0 : normal <= 5.0 ? 5.0 : 10.0) * magnitude;
    // Steps below one are raised to one, so that a format without decimals does not show the same
    // number on neighbouring ticks. A highest value of 2 gives 0.5 first and then 1, with ticks at
    // 0, 1 and 2.
    step = std::max(step, 1.0);
    return {std::floor(low / step) * step, std::ceil(high / step) * step, step};
}

} // namespace

SalesChartView::SalesChartView(const QString& title, bool acountSpelling, QWidget* parent)
    : QChartView(new QChart, parent), acountSpelling_(acountSpelling)
{
    chart()->setTitle(title);
    chart()->legend()->setAlignment(Qt::AlignBottom);
    chart()->setAnimationOptions(QChart::NoAnimation);
    setRenderHint(QPainter::Antialiasing);
    visible_.fill(true);
    // Captions are placed in pixels, so they must be placed again whenever a resize or a layout
    // change moves the plot area.
    connect(chart(), &QChart::plotAreaChanged, this, [this] { placeCaptions(); });
    rebuild();
}

void SalesChartView::setRows(const QList<std::pair<QString, MeasureValues>>& rows)
{
    categories_.clear();
    values_.clear();
    // Maps each key to its index in both lists, which keeps the order of first appearance. Keys A,
    // B, A give the categories A and B, with the third row added to index 0.
    QHash<QString, int> position;
    for (const auto& [stored, values] : rows) {
        // The replacement is made before the lookup, so that all rows with an empty key fall into
        // one category.
        const QString key = stored.isEmpty() ? QString(MonitorTexts::NoKey) : stored;
        auto it = position.find(key);
        if (it == position.end()) {
            it = position.insert(key, static_cast<int>(categories_.size()));
            categories_ << key;
            // The new category starts from the null measures and its first row goes through the
            // same addition as later ones.
            values_ << NullMeasures();
        }
        for (int m = 0; m < kMeasureCount; ++m)
            AddMeasure(values_[*it][m], values[m]);
    }
    rebuild();
}

void SalesChartView::setVisibleMeasures(const std::array<bool, kMeasureCount>& visible)
{
    // An unchanged choice returns early, since a rebuild replaces every series and both axes.
    if (visible == visible_)
        return;
    visible_ = visible;
    rebuild();
}

void SalesChartView::setDiagram(DiagramKind diagram)
{
    if (diagram == diagram_)
        return;
    diagram_ = diagram;
    rebuild();
}

void SalesChartView::setValuePosition(ValuePosition position)
{
    position_ = position;
    placeCaptions();
}

void SalesChartView::setValueFormat(const QString& format)
{
    if (format == format_)
        return;
    format_ = format;
    // The format changes texts but no bar, so the series stay. Captions follow the axis because
    // new label widths can move the plot area.
    buildValueAxis();
    placeCaptions();
}

QStringList SalesChartView::seriesNames() const
{
    QStringList names;
    if (series_) {
        for (const QBarSet* set : series_->barSets())
            names << set->label();
    }
    return names;
}

QStringList SalesChartView::valueCaptions() const
{
    QStringList texts;
    // Captions run measure by measure and, within a measure, category by category. Hidden items
    // are spares or captions that would have covered another one.
    for (const QGraphicsSimpleTextItem* item : captions_) {
        if (item->isVisible())
            texts << item->text();
    }
    return texts;
}

QList<QRectF> SalesChartView::valueCaptionRects() const
{
    QList<QRectF> rects;
    for (const QGraphicsSimpleTextItem* item : captions_) {
        if (item->isVisible())
            rects << item->sceneBoundingRect();
    }
    return rects;
}

QStringList SalesChartView::valueAxisLabels() const
{
    return valueAxis_ ? valueAxis_->categoriesLabels() : QStringList();
}

void SalesChartView::rebuild()
{
    QChart* c = chart();
    // This also deletes the series, so the old pointer is dead until the new series is assigned
    // below.
    c->removeAllSeries();
    for (QAbstractAxis* axis : c->axes()) {
        // Removing an axis hands its ownership back to the caller, hence the delete. The value
        // axis pointer is renewed further down.
        c->removeAxis(axis);
        delete axis;
    }
    series_ = diagram_ == DiagramKind::Bar ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries)
                                           : static_cast<QAbstractBarSeries*>(new QBarSeries);
    seriesMeasures_.clear();
    for (int m = 0; m < kMeasureCount; ++m) {
        if (!visible_[m])
            continue;
        auto* set = new QBarSet(SeriesCaption(m, acountSpelling_));
        // One value is appended for every category, with zero for a NaN measure, so that position
        // k in a set stays category k. Skipping a NaN would shift all later bars.
        for (const MeasureValues& values : values_)
            set->append(std::isnan(values[m]) ? 0.0 : values[m]);
        series_->append(set);
        seriesMeasures_ << m;
    }
    // Series and axes must both belong to the chart before they can be attached to each other.
    c->addSeries(series_);

    auto* categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories_);
    valueAxis_ = new QCategoryAxis;
    valueAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const bool bar = diagram_ == DiagramKind::Bar;
    c->addAxis(categoryAxis, bar ? Qt::AlignLeft : Qt::AlignBottom);
    c->addAxis(valueAxis_, bar ? Qt::AlignBottom : Qt::AlignLeft);
    series_->attachAxis(categoryAxis);
    series_->attachAxis(valueAxis_);
    buildValueAxis();
    placeCaptions();
}

void SalesChartView::buildValueAxis()
{
    if (!valueAxis_)
        return;
    double low = 0.0;
    double high = 0.0;
    // The range comes from the bar sets, so only measures on show stretch the axis.
    for (const QBarSet* set : series_->barSets()) {
        for (int k = 0; k < set->count(); ++k) {
            low = std::min(low, set->at(k));
            high = std::max(high, set->at(k));
        }
    }
    const AxisTicks ticks = NiceTicks(low, high);
    // Old labels go first: the axis ignores an appended label that is already present or whose
    // value is not above the last one, so leftovers would block new ticks. The half step in the
    // loop below keeps the last tick in spite of rounding errors in the sum.
    for (const QString& label : valueAxis_->categoriesLabels())
        valueAxis_->remove(label);
    valueAxis_->setStartValue(ticks.first);
    // The numbers read like the value captions; the first one sits on the axis' start.
    for (double tick = ticks.first; tick <= ticks.last + ticks.step / 2; tick += ticks.step)
        valueAxis_->append(FormatNumber(tick, format_), tick);
    valueAxis_->setRange(ticks.first, ticks.last);
}

// Gives each bar a caption item from a pool that grows but never shrinks. The items are children
// of the chart, which owns them, so they outlive a rebuild and are reused with new texts.
void SalesChartView::placeCaptions()
{
    QChart* c = chart();
    const QList<QBarSet*> sets = series_ ? series_->barSets() : QList<QBarSet*>();
    const bool show = position_ != ValuePosition::None;
    qsizetype needed = show ? sets.size() * categories_.size() : 0;
    while (captions_.size() < needed)
        captions_ << new QGraphicsSimpleTextItem(c);
    // Surplus items are hidden, for example those left over when a measure is switched off.
    for (qsizetype i = 0; i < captions_.size(); ++i)
        captions_[i]->setVisible(i < needed);
    if (!show)
        return;

    // On the category axis, category k sits at coordinate k and its group of bars is centred
    // there, with the group width shared equally among the sets. With a group width of 0.5 and two
    // sets, the bars of category 3 have their middles at 2.875 and 3.125.
    const bool bar = diagram_ == DiagramKind::Bar;
    const double groupWidth = series_->barWidth();
    const double setWidth = sets.isEmpty() ? 0 : groupWidth / sets.size();
    constexpr double gap = 3.0;
    QList<QRectF> placed; // captions already shown: a caption that would cover one stays hidden
    qsizetype item = 0;
    for (int s = 0; s < sets.size(); ++s) {
        for (int k = 0; k < categories_.size(); ++k) {
            const double value = sets[s]->at(k);
            QGraphicsSimpleTextItem* caption = captions_[item++];
            caption->setText(FormatNumber(value, format_));
            // The bar's middle across, and its base and end along the values.
            const double across = k - groupWidth / 2 + setWidth * (s + 0.5);
            const QPointF base = c->mapToPosition(bar ? QPointF(0, across) : QPointF(across, 0), series_);
            const QPointF end = c->mapToPosition(bar ? QPointF(value, across) : QPointF(across, value), series_);
            const QSizeF size = caption->boundingRect().size();
            // Unit vector from base to end, in scene pixels.
            const QPointF along = end - base;
            const double length = std::hypot(along.x(), along.y());
            // A zero value has no direction of its own, so its caption goes where a positive bar
            // would grow: right for bars, up for columns, where up is negative y.
            const QPointF unit = length > 0 ? along / length : (bar ? QPointF(1, 0) : QPointF(0, -1));
            // Half the text's size along the bar plus the gap leaves the near edge of the text 3
            // pixels from the base or end. A text 20 pixels high has its centre 13 pixels away.
            const double extent = (bar ? size.width() : size.height()) / 2 + gap;
            QPointF centre;
            switch (position_) {
            case ValuePosition::InsideBegin: centre = base + unit * extent; break;
            case ValuePosition::InsideCenter: centre = (base + end) / 2; break;
            case ValuePosition::InsideEnd: centre = end - unit * extent; break;
            case ValuePosition::OutsideEnd: centre = end + unit * extent; break;
            case ValuePosition::None: break;
            }
            caption->setPos(centre - QPointF(size.width() / 2, size.height() / 2));
            caption->setZValue(10);
            const QRectF where = caption->sceneBoundingRect();
            bool covers = false;
            // Earlier captions win, so with crowded bars the first measures keep their numbers.
            for (const QRectF& other : std::as_const(placed))
                covers = covers || other.intersects(where);
            caption->setVisible(!covers);
            if (!covers)
                placed << where;
        }
    }
}

} // namespace vantreo
