#pragma once
#include "definition/TaskCatalogue.h"

#include <QChar>
#include <QList>
#include <QString>

// Where a received data-file section may write: only what the export
// catalogue sends. A file dropped into a processing folder by anyone who can
// reach it must not be able to write, update or empty any other table.
namespace vantreo {

// The section letters an import accepts: B (back office), F (POS server),
// T and O (on-line sales).
bool IsKnownSectionLetter(const QString& letter);

// The catalogue categories whose sections carry this letter and table: the
// tables a category sends under its own letter, and OL_SALES for the on-line
// summary (letter T, whose sections carry OL_SALES, not their source tables).
// Names match without regard to case. Empty when no category sends it.
QList<const CategoryInfo*> SectionCategories(QChar letter, const QString& table);

inline bool IsKnownSectionTable(QChar letter, const QString& table)
{
    return !SectionCategories(letter, table).isEmpty();
}

} // namespace vantreo
