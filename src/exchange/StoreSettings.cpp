#include "exchange/StoreSettings.h"
#include "shell/Settings.h"
#include "tasks/TaskKeys.h"

namespace vantreo {

StoreSettings ReadStoreSettings(const Settings& settings, int task)
{
    const QString section = TaskSection(task);
    StoreSettings stores;
    stores.allStores = settings.readBool(section, TaskKey::ProcessingAllStore, false);
    stores.storeCode = settings.readText(section, TaskKey::ProcessingStoreCode);
    stores.terminalCode = settings.readText(section, TaskKey::ProcessingTerminalCode);
    stores.storeInvCode = settings.readText(section, TaskKey::ProcessingStoreInvCode);
    stores.storeInvFromToCode = settings.readText(section, TaskKey::ProcessingStoreInvFromToCode);
    stores.storeMoveCode = settings.readText(section, TaskKey::ProcessingStoreMoveCode);
    stores.storeMoveCondition = settings.readText(section, TaskKey::ProcessingStoreMoveCondition, "=");
    return stores;
}

QString MovementComparison(const QString& condition)
{
    return condition.trimmed() == "<>" ? "<>" : "=";
}

} // namespace vantreo
