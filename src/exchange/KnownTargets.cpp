#include "exchange/KnownTargets.h"
#include "exchange/ExportCatalogue.h"

namespace vantreo {

namespace {

// The table the on-line summary's sections carry.
constexpr const char* kOnlineSalesTable = "OL_SALES";

} // namespace

bool IsKnownSectionLetter(const QString& letter)
{
    return letter == "B" || letter == "F" || letter == "T" || letter == "O";
}

QList<const CategoryInfo*> SectionCategories(QChar letter, const QString& table)
{
    QList<const CategoryInfo*> found;
    for (const CategoryInfo& category : Categories()) {
        if (QChar(category.database) != letter)
            continue;
        // Every table the category can send, whatever a sender's summary switch.
        const QStringList tables = category.rule == ExportRule::OnlineSummary ? QStringList{kOnlineSalesTable}
                                                                               : CategoryTables(category, false);
        for (const QString& candidate : tables) {
            if (candidate.compare(table, Qt::CaseInsensitive) == 0) {
                found << &category;
                break;
            }
        }
    }
    return found;
}

} // namespace vantreo
