#pragma once
#include "engine/Query.h"

#include <QString>

namespace vantreo {

// Fills OL_SALES of `online` in one statement with `rows` rows: row i is of store
// MOD(i, stores) + 1 ("0001", ...) and terminal MOD(i / stores, terminals)
// ("T00", ...), closes on `closeDate` (an SQL expression, may use :i), has
// amounts that grow with i, and its store sits in one of 4 zones, 8 regions,
// 16 areas and 3 groups.
inline void FillSales(Database& online, int rows, int stores, int terminals, const QString& closeDate)
{
    Query fill(online);
    fill.setSql(QString("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                        "INSERT INTO OL_SALES (O_STORE, O_TERMINAL, O_CLOSEDATE, O_GROSS, O_NET, O_CS, O_CC, O_CA, "
                        "O_CQ, O_PP, O_GV, O_HB, O_EW, O_OT, O_DISCOUNT, O_REFUND, O_TRANSVOID, O_ALLVOID, "
                        "O_STORE_DESCRIPTION, O_STORE_ZON, O_STORE_REGION, O_STORE_AREA, O_STORE_GROUP) VALUES ("
                        "LPAD(MOD(:i, %2) + 1, 4, '0'), 'T' || LPAD(MOD(:i / %2, %3), 2, '0'), %4, "
                        ":i * 1.5, :i * 1.4, :i * 0.5, :i * 0.4, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, "
                        "'Store ' || MOD(:i, %2), 'Z' || MOD(:i, 4), 'R' || MOD(:i, 8), 'A' || MOD(:i, 16), "
                        "'G' || MOD(:i, 3)); i = i + 1; END END")
                    .arg(rows)
                    .arg(stores)
                    .arg(terminals)
                    .arg(closeDate));
    fill.execute();
}

} // namespace vantreo
