#pragma once
#include <QString>
#include <QStringList>

// Statement texts of the sales monitor, built line by line as the monitor's
// queries hold them.
namespace vantreo::SalesQueries {

// The four store master queries on the monitor's back-end connection, in opening order.
QStringList MasterQueries();

// Store list: one row per distinct store of OL_SALES with its names.
QString StoreList();

// "Select", the keys each with a comma, the fifteen sums under their own
// column names, "From OL_SALES", "Group By" the keys, "Order By" the first key.
QString Summary(const QStringList& keys);

// Rows of one store, every date, ordered by terminal: the cards and the
// terminal chart show the same rows. The store enters as a quoted string.
QString Terminal(const QString& store);

inline constexpr const char* ClearStatement = "Delete From OL_SALES";

// Keys of the sales query and of the five summary charts.
inline const QStringList SalesKeys{"O_STORE", "O_CLOSEDATE"};
inline const QStringList ChartKeys{"O_STORE", "O_STORE_ZON", "O_STORE_REGION", "O_STORE_AREA", "O_STORE_GROUP"};

} // namespace vantreo::SalesQueries
