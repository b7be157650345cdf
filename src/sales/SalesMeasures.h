#pragma once
#include <QString>
#include <array>
#include <cmath>
#include <limits>

// The fifteen amounts of OL_SALES in their fixed order, as the monitor shows them.
namespace vantreo {

inline constexpr int kMeasureCount = 15;

struct SalesMeasure {
    const char* column;  // OL_SALES column
    const char* caption; // check box, table column and series caption
    const char* suffix;  // Graph_View_ / Graph_Display_ key suffix
};

const std::array<SalesMeasure, kMeasureCount>& SalesMeasures();

// The series name on a chart: the terminal and store charts spell the
// Charge To Account series "Charge To Acount".
QString SeriesCaption(int measure, bool chargeToAcountSpelling);

// One value per measure; NaN stands for NULL (no source rows).
using MeasureValues = std::array<double, kMeasureCount>;

inline MeasureValues NullMeasures()
{
    MeasureValues values;
    values.fill(std::numeric_limits<double>::quiet_NaN());
    return values;
}

// Adds `value` to `sum`, NULL counting as nothing (a sum of NULLs stays NULL).
inline void AddMeasure(double& sum, double value)
{
    if (std::isnan(value))
        return;
    sum = std::isnan(sum) ? value : sum + value;
}

inline constexpr int kNetMeasure = 1;
inline constexpr int kChargeToAccountMeasure = 4;

} // namespace vantreo
