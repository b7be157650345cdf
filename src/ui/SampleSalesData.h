#pragma once
#include <QStringList>

namespace vantreo {

class Settings;

// The six statements "Create On-Line Sample Data" writes into OL_SALES
// (three stores, closed on 22 April 2009), in order.
QStringList SampleSalesStatements();

// Opens the on-line sales database of [Database] DB_Filename_Lodrin and runs
// the statements in order, each committed. The first failure ends the
// insertion and is raised (vantreo::Error); rows written before it stay.
void InsertSampleSalesData(const Settings& settings);

} // namespace vantreo
