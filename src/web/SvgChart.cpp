/*
 * Turns a chart description into SVG text, as vertical columns or as horizontal bars. Both
 * drawings take the same path: the legend is laid out first because its row count decides where
 * the plot begins, then the value scale is fixed, and then gridlines, bars with captions and the
 * zero line are appended in painting order. The scale takes in zero, so bars can start from the
 * zero line whatever the sign of their values. Nothing is kept between calls.
 */
#include "web/SvgChart.h"
#include "sales/NumberFormat.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace vantreo {

namespace {

// Series pick their colour by index modulo the length of this list, so index 15 gets the first
// colour again. The index must not be negative.
constexpr const char* kColours[] = {"#1f77b4", "#2ca02c", "#ff7f0e", "#9467bd", "#d62728", "#8c564b", "#e377c2",
                                    "#7f7f7f", "#bcbd22", "#17becf", "#393b79", "#637939", "#8c6d31", "#843c39",
                                    "#7b4173"};
constexpr int kColourCount = sizeof(kColours) / sizeof(kColours[0]);
constexpr const char* kAxisFormat = ",0;-,0";

// Coordinates get one decimal and a point whatever the user's locale, as SVG requires; a decimal
// comma would break the attributes.
QString num(double value)
{
    return QString::number(value, 'f', 1);
}

QString esc(const QString& text)
{
    return text.toHtmlEscaped();
}

// A round step for about `count` gridlines over `range`.
double niceStep(double range, int count)
{
    if (range <= 0)
        return 1;
    // The raw step is rounded up to 1, 2, 2.5, 5 or 10 times a power of ten: a range of 870 over 5
    // gives 174, the magnitude is 100, and the first factor that reaches it makes the step 200.
    const double raw = range / count;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double f : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= f * magnitude)
            return f * magnitude;
    // The factor 10 above normally matches, since the magnitude is the power of ten just below;
    // this is left for rounding in the logarithm.
    return 10 * magnitude;
}

struct Scale {
    double low = 0, high = 1, step = 1;
};

// The value axis for all series together. Both limits start at zero and are widened outwards to
// whole steps: values from -130 to 870 give a step of 200 and an axis from -200 to 1000.
Scale scaleOf(const ChartSpec& spec)
{
    double low = 0, high = 0;
    for (const ChartSeries& s : spec.series)
        for (const double v : s.values)
            if (!std::isnan(v)) {
                low = std::min(low, v);
                high = std::max(high, v);
            }
    // Both limits are still zero when there are no values or only zeros. A range of 1 keeps the
    // later division by high - low from being a division by zero.
    if (low == high)
        high = low + 1;
    Scale scale;
    scale.step = niceStep(high - low, 5);
    scale.low = std::floor(low / scale.step) * scale.step;
    scale.high = std::ceil(high / scale.step) * scale.step;
    return scale;
}

// Where a value caption sits along a bar from `zero` to `end` (pixels), by the chosen position.
double captionAlong(ValuePosition position, double zero, double end, double outside)
{
    // The inside positions are fractions of the way from zero to the end, so they work in both
    // directions and for negative values. With zero at 300 and the end at 100, they give 280, 200
    // and 120.
    switch (position) {
    case ValuePosition::InsideBegin: return zero + (end - zero) * 0.1;
    case ValuePosition::InsideCenter: return (zero + end) / 2;
    case ValuePosition::InsideEnd: return zero + (end - zero) * 0.9;
    // Callers leave out None before they ask, and pass `outside` with the sign that leads away
    // from the bar.
    default: return end + outside;
    }
}

// The legend's swatches and names from (x, y), wrapping at `width`; `rows` gets the number of rows.
QString legend(const ChartSpec& spec, double x, double y, double width, int* rows)
{
    QString out;
    *rows = spec.series.isEmpty() ? 0 : 1;
    double cx = x, cy = y;
    for (const ChartSeries& s : spec.series) {
        // An estimate, since no font is measured here: 22 pixels for swatch and gaps plus 6.5 for
        // each character, so a name of 10 characters takes 87.
        const double w = 22 + s.name.size() * 6.5;
        // The second condition keeps a name wider than the whole line from wrapping when it is
        // already first in its row, which would leave an empty row.
        if (cx + w > x + width && cx > x) {
            cx = x;
            cy += 18;
            ++*rows;
        }
        out += QString("<rect x=\"%1\" y=\"%2\" width=\"12\" height=\"12\" fill=\"%3\"/>"
                       "<text x=\"%4\" y=\"%5\" class=\"legend\">%6</text>")
                   .arg(num(cx), num(cy), kColours[s.colour % kColourCount], num(cx + 16), num(cy + 10), esc(s.name));
        cx += w;
    }
    return out;
}

QString open(double width, double height, const QString& title)
{
    // All texts go in with a single arg() call, so a "%2" inside a title stays text and is not
    // filled in as a placeholder.
    return QString("<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" role=\"img\" aria-label=\"%1\" "
                   "width=\"%2\" height=\"%3\" viewBox=\"0 0 %2 %3\"><title>%1</title>"
                   "<text x=\"%4\" y=\"22\" class=\"title\" text-anchor=\"middle\">%1</text>")
        .arg(esc(title), num(width), num(height), num(width / 2));
}

QString columnChart(const ChartSpec& spec)
{
    const int categories = static_cast<int>(spec.categories.size());
    // At least 1, because the bar width is divided by it even when no series is chosen.
    const int series = std::max<int>(1, static_cast<int>(spec.series.size()));
    // A slot is the width of one category, with 16 pixels of it kept as a gap. Three series give
    // 58 pixels and bars of 14; a single series gets the minimum of 48 and a bar of 32.
    const double slot = std::max(48.0, series * 14.0 + 16);
    const double left = 80, right = 20;
    const double width = std::max(640.0, left + right + slot * categories);
    const double legendTop = 36;
    int legendRows = 0;
    const QString key = legend(spec, 20, legendTop, width - 40, &legendRows);
    // One legend row puts the plot at 68; each further row pushes it down by 18.
    const double top = legendTop + legendRows * 18 + 14;
    const double plot = 260;
    // More than six categories get slanted names, which need the deeper bottom margin.
    const bool slanted = categories > 6;
    const double bottom = slanted ? 90 : 40;
    const double height = top + plot + bottom;
    const Scale scale = scaleOf(spec);
    // SVG's y grows downwards, so the highest value maps to the top of the plot and the lowest to
    // its bottom.
    auto y = [&](double v) { return top + plot - (v - scale.low) / (scale.high - scale.low) * plot; };

    QString out = open(width, height, spec.title) + key;
    // Half a step of tolerance: the repeated addition can end slightly above the highest value,
    // and its gridline would be lost.
    for (double v = scale.low; v <= scale.high + scale.step / 2; v += scale.step) {
        out += QString("<line x1=\"%1\" x2=\"%2\" y1=\"%3\" y2=\"%3\" class=\"grid\"/>"
                       "<text x=\"%4\" y=\"%5\" class=\"axis\" text-anchor=\"end\">%6</text>")
                   .arg(num(left), num(width - right), num(y(v)), num(left - 6), num(y(v) + 4),
                        esc(FormatNumber(v, kAxisFormat)));
    }
    const double zero = y(0);
    const double bar = (slot - 16) / series;
    for (int c = 0; c < categories; ++c) {
        const double x0 = left + c * slot + 8;
        for (int s = 0; s < spec.series.size(); ++s) {
            // A series shorter than the category list reads as NaN at the end and, like a NaN
            // value, leaves its place empty; its neighbours do not move up.
            const double v = spec.series[s].values.value(c, qQNaN());
            if (std::isnan(v))
                continue;
            const double x = x0 + s * bar;
            const double end = y(v);
            // A rect cannot have a negative height, so it starts at the upper of its two ends: a
            // negative value hangs down from the zero line.
            out += QString("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"><title>%6: %7</title></rect>")
                       .arg(num(x), num(std::min(zero, end)), num(std::max(1.0, bar - 2)),
                            num(std::abs(zero - end)), kColours[spec.series[s].colour % kColourCount],
                            esc(spec.series[s].name), esc(FormatNumber(v, spec.valueFormat)));
            if (spec.valuePosition != ValuePosition::None) {
                // Text is placed by its baseline: 4 pixels up clears a positive column, while
                // below a negative one the height of the letters has to be added.
                const double at = captionAlong(spec.valuePosition, zero, end, v >= 0 ? -4 : 12);
                // The drawn bar is 2 pixels narrower than its share, hence the 1 pixel taken off
                // to centre the caption on it.
                out += QString("<text x=\"%1\" y=\"%2\" class=\"value\" text-anchor=\"middle\">%3</text>")
                           .arg(num(x + bar / 2 - 1), num(at), esc(FormatNumber(v, spec.valueFormat)));
            }
        }
        const double cx = x0 + (slot - 16) / 2;
        const double cy = top + plot + 16;
        out += slanted ? QString("<text x=\"%1\" y=\"%2\" class=\"category\" text-anchor=\"end\" "
                                 "transform=\"rotate(-40 %1 %2)\">%3</text>")
                             .arg(num(cx), num(cy), esc(spec.categories[c]))
                       : QString("<text x=\"%1\" y=\"%2\" class=\"category\" text-anchor=\"middle\">%3</text>")
                             .arg(num(cx), num(cy), esc(spec.categories[c]));
    }
    // Drawn last, so that the bars do not cover it.
    out += QString("<line x1=\"%1\" x2=\"%2\" y1=\"%3\" y2=\"%3\" class=\"zero\"/>").arg(num(left), num(width - right),
                                                                                      num(zero));
    return out + "</svg>";
}

// The column chart turned on its side: the width is fixed and the height grows with the
// categories. The wide left margin holds the category names, the right one leaves space for
// captions beyond the longest bar.
QString barChart(const ChartSpec& spec)
{
    const int categories = static_cast<int>(spec.categories.size());
    const int series = std::max<int>(1, static_cast<int>(spec.series.size()));
    // Here a slot is the height of one category, with 10 pixels as the gap: three series give 46
    // pixels and bars of 12.
    const double slot = std::max(28.0, series * 12.0 + 10);
    const double width = 640, left = 120, right = 70;
    const double legendTop = 36;
    int legendRows = 0;
    const QString key = legend(spec, 20, legendTop, width - 40, &legendRows);
    const double top = legendTop + legendRows * 18 + 14;
    const double plot = std::max(60.0, slot * categories);
    const double height = top + plot + 30;
    const Scale scale = scaleOf(spec);
    const double span = width - left - right;
    auto x = [&](double v) { return left + (v - scale.low) / (scale.high - scale.low) * span; };

    QString out = open(width, height, spec.title) + key;
    for (double v = scale.low; v <= scale.high + scale.step / 2; v += scale.step) {
        out += QString("<line x1=\"%1\" x2=\"%1\" y1=\"%2\" y2=\"%3\" class=\"grid\"/>"
                       "<text x=\"%1\" y=\"%4\" class=\"axis\" text-anchor=\"middle\">%5</text>")
                   .arg(num(x(v)), num(top), num(top + plot), num(top + plot + 16), esc(FormatNumber(v, kAxisFormat)));
    }
    const double zero = x(0);
    const double bar = (slot - 10) / series;
    for (int c = 0; c < categories; ++c) {
        const double y0 = top + c * slot + 5;
        for (int s = 0; s < spec.series.size(); ++s) {
            const double v = spec.series[s].values.value(c, qQNaN());
            if (std::isnan(v))
                continue;
            const double yy = y0 + s * bar;
            const double end = x(v);
            out += QString("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"><title>%6: %7</title></rect>")
                       .arg(num(std::min(zero, end)), num(yy), num(std::abs(end - zero)), num(std::max(1.0, bar - 2)),
                            kColours[spec.series[s].colour % kColourCount], esc(spec.series[s].name),
                            esc(FormatNumber(v, spec.valueFormat)));
            if (spec.valuePosition != ValuePosition::None) {
                const double at = captionAlong(spec.valuePosition, zero, end, v >= 0 ? 4 : -4);
                const bool outside = spec.valuePosition == ValuePosition::OutsideEnd;
                // An outside caption must grow away from its bar, so it starts at the end of a
                // positive bar and finishes at the end of a negative one. Inside captions are
                // centred on their point.
                const char* anchor = outside ? (v >= 0 ? "start" : "end") : "middle";
                out += QString("<text x=\"%1\" y=\"%2\" class=\"value\" text-anchor=\"%3\">%4</text>")
                           .arg(num(at), num(yy + bar / 2 + 3), anchor, esc(FormatNumber(v, spec.valueFormat)));
            }
        }
        out += QString("<text x=\"%1\" y=\"%2\" class=\"category\" text-anchor=\"end\">%3</text>")
                   .arg(num(left - 6), num(y0 + (slot - 10) / 2 + 4), esc(spec.categories[c]));
    }
    out += QString("<line x1=\"%1\" x2=\"%1\" y1=\"%2\" y2=\"%3\" class=\"zero\"/>").arg(num(zero), num(top),
                                                                                      num(top + plot));
    return out + "</svg>";
}

} // namespace

QString RenderSvgChart(const ChartSpec& spec)
{
    return spec.diagram == DiagramKind::Bar ? barChart(spec) : columnChart(spec);
}

} // namespace vantreo
