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

// One export category: key `Processing_File_` + suffix, and its editor row.
// Captions keep "&&" for a displayed "&", as every caption of the program does.
struct CategoryInfo {
    const char* suffix;
    const char* caption;
    const char* page; // editor page ("Processing Files" link)
    const char* tab;  // tab on that page; empty when the page has no tabs
    bool shown;       // a row that is not shown is never read, but always written
    unsigned offered; // ModeSet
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
