/*
 * Translates between a page's query string and WebChoices. ReadChoices starts from the defaults,
 * overwrites what the query names and rejects the whole query at the first thing it does not know;
 * query and storeQuery write choices into links. Both directions share the parameter names and the
 * grouping table below.
 */
#include "web/WebChoices.h"
#include "sales/MonitorTexts.h"
#include "sales/SalesTableModel.h"
#include "web/WebTexts.h"

#include <QSet>

namespace vantreo {

namespace {

// ChoiceForm writes "m" and "pick" into its HTML as literals, so a change here must be made there
// too.
constexpr const char* kMeasure = "m";
constexpr const char* kPicked = "pick";
constexpr const char* kGroup = "group";
constexpr const char* kDiagram = "diagram";
constexpr const char* kStore = "store";
// A store code is 4 characters in OL_SALES; anything much longer is no code.
constexpr int kMaxStoreLength = 16;

// The comparison is exact, upper and lower case included; -1 means that no measure has this
// suffix.
int measureBySuffix(const QString& suffix)
{
    for (int m = 0; m < kMeasureCount; ++m)
        if (suffix == QLatin1String(SalesMeasures()[m].suffix))
            return m;
    return -1;
}

const char* diagramName(DiagramKind kind)
{
    return kind == DiagramKind::Bar ? "bar" : "column";
}

} // namespace

// Built at the first call and kept until the program ends, so the reference stays valid. The -1 of
// "none" is also the default of groupColumn.
const std::array<GroupingChoice, 5>& GroupingChoices()
{
    static const std::array<GroupingChoice, 5> choices{{
        {"none", -1, WebTexts::NoGrouping},
        {"zone", SalesTableModel::ZoneColumn, MonitorTexts::Zone},
        {"region", SalesTableModel::RegionColumn, MonitorTexts::Region},
        {"area", SalesTableModel::AreaColumn, MonitorTexts::Area},
        {"group", SalesTableModel::GroupColumn, MonitorTexts::Group},
    }};
    return choices;
}

QUrlQuery WebChoices::query() const
{
    QUrlQuery q;
    // Without this, a link from a page with no measure ticked would bring back the default
    // measures.
    q.addQueryItem(kPicked, "1");
    for (int m = 0; m < kMeasureCount; ++m)
        if (measures[m])
            q.addQueryItem(kMeasure, SalesMeasures()[m].suffix);
    for (const GroupingChoice& choice : GroupingChoices())
        if (choice.column == groupColumn && choice.column >= 0)
            q.addQueryItem(kGroup, choice.name);
    if (diagram != DiagramKind::Column)
        q.addQueryItem(kDiagram, diagramName(diagram));
    return q;
}

QUrlQuery WebChoices::storeQuery(const QString& code) const
{
    // A code "A+1" is added as "A%2B1", and the full decoding in ReadChoices gives "A+1" again.
    QUrlQuery q = query();
    // Percent-encoded whole, so a code with blanks or "+" comes back as it is.
    q.addQueryItem(kStore, QString::fromLatin1(QUrl::toPercentEncoding(code)));
    return q;
}

std::optional<WebChoices> ReadChoices(const QUrlQuery& query, const WebChoices& defaults, bool storePage)
{
    WebChoices choices = defaults;
    std::array<bool, kMeasureCount> picked{};
    bool anyMeasure = false;
    bool measuresPicked = false;
    QSet<QString> seen;
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (name == kMeasure) {
            const int m = measureBySuffix(value);
            if (m < 0)
                return std::nullopt;
            // Naming the same measure twice just sets the same flag again, so repeats of "m" do no
            // harm.
            picked[m] = true;
            anyMeasure = true;
            continue;
        }
        if (seen.contains(name))
            return std::nullopt; // every other parameter comes once
        seen.insert(name);
        if (name == kPicked) {
            if (value != "1")
                return std::nullopt;
            measuresPicked = true;
        } else if (name == kGroup) {
            bool found = false;
            for (const GroupingChoice& choice : GroupingChoices()) {
                if (value == QLatin1String(choice.name)) {
                    choices.groupColumn = choice.column;
                    found = true;
                }
            }
            if (!found)
                return std::nullopt;
        } else if (name == kDiagram) {
            if (value == "column")
                choices.diagram = DiagramKind::Column;
            else if (value == "bar")
                choices.diagram = DiagramKind::Bar;
            else
                return std::nullopt;
        } else if (name == kStore && storePage) {
            // On other pages the store parameter falls through to the last branch and is refused
            // as unknown.
            if (value.isEmpty() || value.size() > kMaxStoreLength)
                return std::nullopt;
            choices.store = value;
        } else {
            return std::nullopt;
        }
    }
    // Three cases: neither pick nor m keeps the defaults, pick=1 alone means no measures, and
    // m=Net without pick means Net alone.
    if (measuresPicked || anyMeasure)
        choices.measures = picked;
    // An empty value was refused above, so a null store means that neither the query nor the
    // defaults named one.
    if (storePage && choices.store.isNull())
        return std::nullopt;
    return choices;
}

} // namespace vantreo
