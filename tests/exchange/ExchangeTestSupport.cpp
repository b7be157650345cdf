/*
 * Small helpers that run or count SQL on a sample database and supply a known category and export
 * frame.
 */
#include "ExchangeTestSupport.h"

#include <gtest/gtest.h>

namespace vantreo::test {

void Run(Database& database, const QString& sql)
{
    Query query(database);
    query.setSql(sql);
    query.execute();
}

qint64 RowCount(Database& database, const QString& sql)
{
    Query query(database);
    query.setSql(sql);
    query.open();
    return query.countRows();
}

const CategoryInfo& Category(const char* suffix)
{
    const int index = CategoryIndex(suffix);
    EXPECT_GE(index, 0) << suffix;
    // EXPECT_GE does not leave the function, so an unknown suffix falls back to row 0 instead of
    // indexing with -1.
    return Categories()[static_cast<size_t>(std::max(index, 0))];
}

ExportFrame March15Frame()
{
    return ComputeExportFrame(QDateTime(QDate(2024, 3, 15), QTime(23, 30)), 1, 1, std::nullopt);
}

} // namespace vantreo::test
