#pragma once
#include "ui/CodeLookup.h"

#include <QList>

namespace vantreo {

class Database;

// The back office's stores (MAS_STORE by code) and terminals (MAS_STORE_TERMINAL
// by store, then code), as the filter lookups of the task editor offer them.
// Raise vantreo::Error when the database cannot give them.
QList<CodeRow> ReadStores(Database& backEnd);
QList<CodeRow> ReadTerminals(Database& backEnd);

// The terminals of one store, compared as the list holds the code.
QList<CodeRow> TerminalsOfStore(const QList<CodeRow>& terminals, const QString& store);

} // namespace vantreo
