#pragma once
#include "definition/ModeQuadruple.h"
#include "definition/SettingsKeys.h"

#include <QString>
#include <span>

// The fixed tables of a task definition, kept here once so the task editor,
// the task definition and the export catalogue all use the same rows.
namespace vantreo {

// Which of the four modes a category row offers (bit i = ExportMode i).
enum ModeSet : unsigned {
    OffersNone = 1u << 0,
    OffersDifferences = 1u << 1,
    OffersAll = 1u << 2,
    OffersAllIfChanged = 1u << 3,
    OffersEveryMode = OffersNone | OffersDifferences | OffersAll | OffersAllIfChanged,
};

// How Process Out selects the rows of a category's tables: which column dates
// a row, which store filter and fixed conditions apply.
enum class ExportRule {
    Setup,          // TBL_SETUP without the POS and database rows
    PosSetup,       // TBL_SETUP, the POS rows only
    Plain,          // T_DATE_UPDATE, no filter
    Master,         // M_DATE_UPDATE, no filter
    Document,       // posted documents of the inventory store
    TransferOut,    // posted documents of the inventory store or to the from/to store
    TransferIn,     // posted documents of the inventory store or from the from/to store
    Consolidated,   // consolidated sales of the inventory store
    Movement,       // stock movement, store compared by the task's condition
    PosTransaction, // POS server tables, each with its own date, store and order columns
    Attendance,     // time and attendance of the POS store
    OnlineSales,    // OL_SALES forwarded as it is (mode A only)
    OnlineSummary,  // the day's takings of one store and terminal, summed
};

// One export category: key `Processing_File_` + suffix, its editor row, and
// what Process Out exports for it. The rows stand in editor and save order;
// `exportOrder` is the order in which Process Out works through them.
// Captions keep "&&" for a displayed "&", as every caption of the program does.
struct CategoryInfo {
    const char* suffix;
    const char* caption;
    const char* page; // editor page ("Processing Files" link)
    const char* tab;  // tab on that page; empty when the page has no tabs
    bool shown;       // a row that is not shown is never read, but always written
    unsigned offered; // ModeSet

    int exportOrder;           // 1..84, position in Process Out
    const char* exportCaption; // CAPTION of the data-file sections and the log line
    char database;             // source connection and section letter: 'B', 'F', 'O' or 'T'
    ExportRule rule;
    const char* tables;        // comma-separated, exported left to right
};

// One stock field the operator may leave out of exported stock records:
// key `Processing_Stock_No_Field_` + name.
struct StockFieldInfo {
    const char* name;  // column of MAS_STOCK
    const char* label; // editor list label
};

inline constexpr int kCategoryCount = 84;
inline constexpr int kStockFieldCount = 69;

// The 84 categories in editor and save order.
std::span<const CategoryInfo> Categories();
// The 69 offered stock fields in editor and save order.
std::span<const StockFieldInfo> StockFields();
// Index of a category by suffix (any letter case), -1 when unknown.
int CategoryIndex(const QString& suffix);

inline QString CategoryKey(const CategoryInfo& category) { return KeyName(Key::ProcessingFile, category.suffix); }
inline QString StockFieldKey(const StockFieldInfo& field) { return KeyName(Key::ProcessingStockNoField, field.name); }

} // namespace vantreo
