#pragma once
#include <QStringList>

namespace vantreo {

// The six statements "Create On-Line Sample Data" writes into OL_SALES
// (three stores, closed on 22 April 2009), in order.
QStringList SampleSalesStatements();

} // namespace vantreo
