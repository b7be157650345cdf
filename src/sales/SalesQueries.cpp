/*
 * Builds the SQL texts that SalesMonitorWorker runs. The on-line statements all read OL_SALES, and
 * they keep or assign the column names by which the worker later looks up its results, so a
 * changed alias here must be matched there.
 */
#include "sales/SalesQueries.h"
#include "engine/SqlText.h"
#include "sales/SalesMeasures.h"

namespace vantreo::SalesQueries {

QStringList MasterQueries()
{
    return {"Select * From MAS_STORE Order by M_CODE", "Select * From MAS_STORE_ZON Order by M_CODE",
            "Select * From MAS_STORE_REGION Order By M_ZON, M_CODE",
            "Select * From MAS_STORE_AREA Order By M_ZON, M_REGION, M_CODE"};
}

QString StoreList()
{
    // Distinct applies to the whole row, so a store whose names differ between its rows appears
    // more than once. The caller keeps the first.
    return QStringList{"Select Distinct", "O_STORE M_CODE, ", "O_STORE_DESCRIPTION M_DESC,", "O_STORE_ZON M_STORE_ZON,",
                       "O_STORE_REGION M_STORE_REGION,", "O_STORE_AREA M_STORE_AREA,", "O_STORE_GROUP M_STORE_GROUP",
                       "From ", "OL_SALES", "Order By", "O_STORE"}
        .join('\n');
}

// `keys` must not be empty, because first() supplies the sort column. The keys enter the text
// unquoted and so must be column names. For O_STORE and O_CLOSEDATE the grouping is "O_STORE,
// O_CLOSEDATE" and the order is O_STORE alone.
QString Summary(const QStringList& keys)
{
    QStringList lines{"Select"};
    for (const QString& key : keys)
        lines << key + ",";
    for (int m = 0; m < kMeasureCount; ++m) {
        const QString column = SalesMeasures()[m].column;
        lines << "Sum(" + column + ") " + column + (m + 1 < kMeasureCount ? "," : "");
    }
    lines << "From OL_SALES" << "Group By" << keys.join(", ") << "Order By" << keys.first();
    return lines.join('\n');
}

QString Terminal(const QString& store)
{
    return QStringList{"Select * From OL_SALES ", "Where O_STORE=" + SqlText::Quote(store),
                       "Order By O_STORE, O_TERMINAL"}
        .join('\n');
}

} // namespace vantreo::SalesQueries
