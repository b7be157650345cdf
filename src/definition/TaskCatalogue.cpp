/*
 * Holds the fixed tables of export categories and stock fields, and hands them out as read-only
 * views. The texts in the first column complete settings keys: a category suffix follows
 * Processing_File_ and a stock field name follows Processing_Stock_No_Field_. They therefore tie
 * the tables to settings already saved, whereas the order of the rows does not. CategoryIndex
 * turns a suffix into a position in the span that Categories returns, so the two are meant to be
 * used together.
 */
#include "definition/TaskCatalogue.h"

#include <array>

namespace vantreo {

namespace {

// A short name that keeps each table row on one line. A row with a narrower choice spells out its
// own Offers bits instead.
constexpr unsigned E = OffersEveryMode;

// One row per category: key suffix, caption, page, heading within the page (empty on the last four
// pages), a flag and the modes offered. The suffix "Barcode_Label" gives the key
// Processing_File_Barcode_Label. Renaming a suffix cuts the category off from its saved setting,
// which then reads as the default, None. Captions are no identity, since "Goods Return" stands on
// two pages. A doubled ampersand is how Qt widget texts show a single one. Rows of one page and
// heading stand together, so a new row belongs beside its group.
constexpr std::array<CategoryInfo, kCategoryCount> kCategories{{
    // Page "File"
    {"Config_Option", "Configuration / Options", "File", "Preferences", true, E},
    {"Barcode_Label", "Barcode Label", "File", "Preferences", true, E},
    {"Price_Level", "Cost / Price Level", "File", "Preferences", true, E},
    {"Price_Shift", "Price Shift", "File", "Preferences", true, E},
    {"Voucher", "Voucher", "File", "Preferences", false, E},
    // Page "Maintenance"
    {"Store_Zone", "Store Zone", "Maintenance", "Store", true, E},
    {"Store_Region_Area", "Store Region && Area", "Maintenance", "Store", true, E},
    {"Store_Group", "Store Group", "Maintenance", "Store", true, E},
    {"Store", "Store", "Maintenance", "Store", true, E},
    {"User_Group", "User Group", "Maintenance", "Security", true, E},
    {"User", "User", "Maintenance", "Security", true, E},
    {"Salesperson", "Salesperson / Agent", "Maintenance", "Personnel", true, E},
    {"Promoter", "Promoter", "Maintenance", "Personnel", false, E},
    {"Employee_Group", "Employee Group", "Maintenance", "Personnel", true, E},
    {"Employee_Class", "Employee Class", "Maintenance", "Personnel", true, E},
    {"Employee", "Employee", "Maintenance", "Personnel", true, E},
    {"Department", "Department && Sub-Department", "Maintenance", "Stock", true, E},
    {"Category", "Category", "Maintenance", "Stock", true, E},
    {"Brand", "Brand", "Maintenance", "Stock", false, E},
    {"Stock", "Stock", "Maintenance", "Stock", true, E},
    {"Shelf", "Shelf", "Maintenance", "Stock", false, E},
    {"Measurement", "Measurement", "Maintenance", "Stock", true, E},
    {"Attribute_Size", "Attribute && Size", "Maintenance", "Stock", false, E},
    {"Group", "Group", "Maintenance", "Stock", true, E},
    {"Terms", "Terms / Bank", "Maintenance", "Misc", false, E},
    {"Cost_Type", "Cost Type", "Maintenance", "Misc", true, E},
    {"Discount_Type", "Discount Type", "Maintenance", "Misc", true, E},
    {"Race", "Race", "Maintenance", "Misc", false, E},
    {"Reason", "Reason", "Maintenance", "Misc", true, E},
    {"Business", "Nature Of Business", "Maintenance", "Misc", false, E},
    {"Area", "Area", "Maintenance", "Misc", false, E},
    {"Currency", "Currency Rate", "Maintenance", "Misc", false, E},
    {"Religion", "Religion", "Maintenance", "Misc", false, E},
    {"Supplier_Group", "Supplier Group", "Maintenance", "Supplier", true, E},
    {"Supplier_Class", "Supplier Class", "Maintenance", "Supplier", true, E},
    {"Supplier", "Supplier", "Maintenance", "Supplier", true, E},
    {"Customer_Group", "Customer Group", "Maintenance", "Customer", true, E},
    {"Customer_Class", "Customer Class", "Maintenance", "Customer", true, E},
    {"Customer", "Customer", "Maintenance", "Customer", true, E},
    {"Membership_Group", "Membership Group", "Maintenance", "Membership", true, E},
    {"Membership_Class", "Membership Class", "Maintenance", "Membership", true, E},
    {"Membership", "Membership", "Maintenance", "Membership", true, E},
    {"Membership_Country", "Membership Country", "Maintenance", "Membership", false, E},
    {"Membership_State_City", "Membership State && City", "Maintenance", "Membership", false, E},
    {"Membership_Point_Table", "Membership Point Table", "Maintenance", "Membership", false, E},
    {"Membership_Occupation", "Membership Occupation", "Maintenance", "Membership", false, E},
    // Page "POS"
    {"POS_Receipt", "Pos Receipt Info", "POS", "POS", false, E},
    {"POS_POSKIRREL", "POS Sales Data (Kirrel)", "POS", "POS", true, OffersNone | OffersDifferences},
    {"POS_POSSVRKIRREL", "POS Sales Data (SvrKirrel)", "POS", "POS", true, E},
    {"POS_Time_Attendance", "Time && Attendance", "POS", "POS", true, E},
    {"POS_POSOLPOS", "On-Line Sales Data (Talviren)", "POS", "POS", true, OffersNone | OffersAll},
    {"POS_Shift", "Shift", "POS", "Maintenance", true, E},
    {"POS_Discount", "Discount", "POS", "Maintenance", true, E},
    {"POS_Premium", "Premium / Charge", "POS", "Maintenance", false, E},
    {"POS_Payment", "Payment", "POS", "Maintenance", true, E},
    {"POS_Money", "Money Note", "POS", "Maintenance", true, E},
    {"POS_Tax", "Tax System", "POS", "Maintenance", true, E},
    {"POS_Question", "Questionaire", "POS", "Maintenance", false, E},
    {"POS_Promotion", "Promotion", "POS", "Maintenance", false, E},
    {"POS_Condiment_Group", "Condiment Group", "POS", "Maintenance", true, E},
    {"POS_Condiment_List", "Condiment List", "POS", "Maintenance", true, E},
    {"POS_Queue", "Queue", "POS", "Maintenance", true, E},
    // Page "Inventory"
    {"Inventory_SKI", "Stock In", "Inventory", "Inventory", true, E},
    {"Inventory_SKO", "Stock Out", "Inventory", "Inventory", true, E},
    {"Inventory_REQ", "Requisition Note", "Inventory", "Inventory", true, E},
    {"Inventory_TFI", "Transfer In Slip", "Inventory", "Inventory", true, E},
    {"Inventory_TFO", "Transfer Out Slip", "Inventory", "Inventory", true, E},
    {"Inventory_AJQ", "Quantity Adjustment Note", "Inventory", "Inventory", true, E},
    {"Inventory_AJC", "Cost Adjustment Note", "Inventory", "Inventory", true, E},
    {"Inventory_PRO", "Production", "Inventory", "Inventory", true, E},
    {"Inventory_STE", "Stock Take", "Inventory", "Inventory", true, E},
    {"Inventory_POS", "Consolidated Sales", "Inventory", "Inventory", true, E},
    // Pages "Supplier", "Customer", "Housekeeping", "Stock Movement"
    {"Supplier_SPQ", "Purchase Request", "Supplier", "", true, E},
    {"Supplier_SPO", "Purchase Order", "Supplier", "", true, E},
    {"Supplier_SRC", "Stock Receive", "Supplier", "", true, E},
    {"Supplier_SRF", "Goods Return", "Supplier", "", true, E},
    {"Customer_CQT", "Quotation", "Customer", "", true, E},
    {"Customer_CSO", "Sales Order", "Customer", "", true, E},
    {"Customer_CDO", "Delivery Order", "Customer", "", true, E},
    {"Customer_CRF", "Goods Return", "Customer", "", true, E},
    {"Housekeeping_Browse_Grid", "Browse Grid", "Housekeeping", "", true, E},
    {"Stock_Movement_MTD", "MTD Movement", "Stock Movement", "", true, E},
    {"Stock_Movement_Month", "Monthly Movement", "Stock Movement", "", true, E},
    {"Stock_Movement_Year", "Yearly Movement", "Stock Movement", "", true, E},
}};

// One row per stock field: the name that completes the settings key, then a readable caption.
// "M_BRAND" gives Processing_Stock_No_Field_M_BRAND, a flag that is false when the key is missing,
// so a renamed field loses its saved choice and reads as false. As with the categories, the array
// has a declared size: more rows than kStockFieldCount do not compile, while fewer leave
// value-initialised entries at the end that a loop over the span would still visit. Adding or
// removing a row therefore means changing the count as well.
constexpr std::array<StockFieldInfo, kStockFieldCount> kStockFields{{
    {"M_DESC", "Description"},
    {"M_DESC2", "Descripion 2"},
    {"M_SERIAL_NUMBER", "Serial Number"},
    {"M_STOCK_CONTROL", "Stock Control"},
    {"M_BARCODE", "Barcode"},
    {"M_ATTRIBUTE_SIZE", "Atttribute Size"},
    {"M_ATTRIBUTE_CODE", "Attribute Code"},
    {"M_ATTRIBUTE_DESC", "Attribute"},
    {"M_SIZE_CODE", "Size Code"},
    {"M_SIZE_DESC", "Size"},
    {"M_GROUP", "Group"},
    {"M_DEPARTMENT", "Department"},
    {"M_SUB_DEPARTMENT", "Sub-Dept"},
    {"M_CATEGORY", "Category"},
    {"M_BRAND", "Brand"},
    {"M_SHELF", "Shelf"},
    {"M_PROMOTER", "Promoter"},
    {"M_SUPPLIER", "Supplier"},
    {"M_MEASUREMENT", "UOM"},
    {"M_MEASUREMENT_WEIGHT", "UOM Weight"},
    {"M_MIN_LEVEL", "Minimum Level"},
    {"M_MAX_LEVEL", "Maximum Level"},
    {"M_REORDER_LEVEL", "Reorder Level"},
    {"M_REORDER_QTY", "Reorder Quantity"},
    {"M_P1_S1", "P1-P.Shift 1"},
    {"M_P1_S2", "P1-P.Shift 2"},
    {"M_P1_S3", "P1-P.Shift 3"},
    {"M_P1_S4", "P1-P.Shift 4"},
    {"M_P1_S5", "P1-P.Shift 5"},
    {"M_P1_S6", "P1-P.Shift 6"},
    {"M_P1_S7", "P1-P.Shift 7"},
    {"M_P1_S8", "P1-P.Shift 8"},
    {"M_P1_S9", "P1-P.Shift 9"},
    {"M_P1_MIN_PRICE", "P1-Min Price"},
    {"M_COMMISSION_RATE", "Commission %"},
    {"M_CONSIGNMENT_RATE", "Consignment Rate"},
    {"M_EXPIRED_DATE", "Expiry Date"},
    {"M_REWARD_ITEM", "Reward Item"},
    {"M_POINT_GIVEN", "Point To Give"},
    {"M_POINT_REDEEM", "Point To Redeem"},
    {"M_POINT_FT_POINT", "Fast Track Point"},
    {"M_POINT_FT_AMOUNT", "Fast Track Amount"},
    {"M_PHOTO", "Photo File"},
    {"M_ACTIVE", "Active"},
    {"M_NPLU", "Non Found PLU"},
    {"M_SPECIFICATION", "Specification"},
    {"M_NOTE", "Note"},
    {"M_TAX1", "Tax 1"},
    {"M_TAX2", "Tax 2"},
    {"M_TAX3", "Tax 3"},
    {"M_TAX4", "Tax 4"},
    {"M_EXPIRY", "Expiry Stock"},
    {"M_COMMISSION_TYPE", "Commission Type"},
    {"M_COMMISSION_AMT", "Commission $"},
    {"M_EXTRA_RECEIPT", "Extra # Of Receipt Print"},
    {"M_MAX_QTY_RECEIPT", "Max Quantity Per Receipt"},
    {"M_UNDISCOUNTABLE", "Block Discount"},
    {"M_BLOCK_BELOW_COST", "Block If Below Cost"},
    {"M_BLOCK_MIN_PRICE", "Block If Below Min Price"},
    {"M_PROMPT_PROMOTER", "Prompt Promoter"},
    {"M_OPEN_PRICE", "Allow Open Price"},
    {"M_NEG_ZERO_PRICE", "Allow '-' or '0' Unit Price"},
    {"M_CONSIGNMENT", "Consignment"},
    {"M_BLOCK_ORDER", "Block Order"},
    {"M_BLOCK_REFUND", "Block Refund"},
    {"M_ORDER_MESSAGE1", "Order Message 1"},
    {"M_ORDER_MESSAGE2", "Order Message 2"},
    {"M_CONDIMENT_MIN", "Condiment Min"},
    {"M_CONDIMENT_MAX", "Condiment Max"},
}};

} // namespace

// The span points straight at the constant table and copies nothing. The table has static storage,
// so the span and references into it stay valid for the whole program, and because it is constant,
// several threads can read it without locking.
std::span<const CategoryInfo> Categories()
{
    return kCategories;
}

// Gives the same kind of lasting, read-only view as Categories. There is no lookup by name for
// this table here, so a caller that needs one field has to walk the span.
std::span<const StockFieldInfo> StockFields()
{
    return kStockFields;
}

// Finds a category by its key suffix with a linear search. The result is an index into
// Categories(), for example 0 for "Config_Option" and 4 for "Voucher". It holds only for the
// present row order, because a row inserted earlier shifts the ones behind it; the suffix is the
// value to store.
int CategoryIndex(const QString& suffix)
{
    for (size_t i = 0; i < kCategories.size(); ++i) {
        // The whole suffix has to match, ignoring case: "store" passes over "Store_Zone",
        // "Store_Region_Area" and "Store_Group" and stops at "Store", index 8. No two rows may
        // have suffixes that differ only in case, as the later one could never be found.
        if (suffix.compare(QLatin1String(kCategories[i].suffix), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    // An unknown suffix is reported, not replaced by a default row. Callers must test for -1
    // before indexing the span, since converted to an unsigned index it lies far beyond the end.
    return -1;
}

} // namespace vantreo
