/*
 * Keeps the table of the fifteen amounts; a row's position is the index that MeasureValues,
 * kNetMeasure and kChargeToAccountMeasure use, so the order must not change without them.
 */
#include "sales/SalesMeasures.h"

namespace vantreo {

const std::array<SalesMeasure, kMeasureCount>& SalesMeasures()
{
    // Built on the first call and then shared, so the returned reference stays valid.
    static const std::array<SalesMeasure, kMeasureCount> measures{{
        {"O_GROSS", "Gross Sales", "Gross"},
        {"O_NET", "Net Sales", "Net"},
        {"O_CS", "Cash", "CS"},
        {"O_CC", "Credit Card", "CC"},
        {"O_CA", "Charge To Account", "CA"},
        {"O_CQ", "Cheque", "CQ"},
        {"O_PP", "Prepaid", "PP"},
        {"O_GV", "Gift Voucher", "GV"},
        {"O_HB", "House Bon", "HB"},
        {"O_EW", "E-Wallet", "EW"},
        {"O_OT", "Others", "OT"},
        {"O_DISCOUNT", "Discount", "Discount"},
        {"O_REFUND", "Refund", "Refund"},
        {"O_TRANSVOID", "Transaction Void", "TransVoid"},
        {"O_ALLVOID", "All Void", "AllVoid"},
    }};
    return measures;
}

QString SeriesCaption(int measure, bool chargeToAcountSpelling)
{
    if (measure == kChargeToAccountMeasure && chargeToAcountSpelling)
        return "Charge To Acount";
    // The index is not checked: it must lie between 0 and 14.
    return SalesMeasures()[measure].caption;
}

} // namespace vantreo
