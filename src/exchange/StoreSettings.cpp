/*
 * Copies a task's store filter fields into a value that can be passed on without the whole task;
 * the movement condition is copied as it stands and only reduced to an operator in
 * MovementComparison.
 */
#include "exchange/StoreSettings.h"
#include "definition/TaskDefinition.h"

namespace vantreo {

StoreSettings StoreSettingsOf(const TaskDefinition& task)
{
    StoreSettings stores;
    stores.allStores = task.allStores;
    stores.storeCode = task.storeCode;
    stores.terminalCode = task.terminalCode;
    stores.storeInvCode = task.storeInvCode;
    stores.storeInvFromToCode = task.storeInvFromToCode;
    stores.storeMoveCode = task.storeMoveCode;
    stores.storeMoveCondition = task.storeMoveCondition;
    return stores;
}

QString MovementComparison(const QString& condition)
{
    // Blanks around the sign do not count: " <> " gives "<>", while an empty text gives "=".
    return condition.trimmed() == "<>" ? "<>" : "=";
}

} // namespace vantreo
