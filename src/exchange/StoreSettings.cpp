#include "exchange/StoreSettings.h"
#include "shell/Settings.h"
#include "definition/TaskKeys.h"

namespace vantreo {

StoreSettings ReadStoreSettings(const Settings& settings, int task)
{
    const QString section = TaskSection(task);
    StoreSettings stores;
    stores.allStores = ReadKey(settings, section, Key::ProcessingAllStore);
    stores.storeCode = ReadKey(settings, section, Key::ProcessingStoreCode);
    stores.terminalCode = ReadKey(settings, section, Key::ProcessingTerminalCode);
    stores.storeInvCode = ReadKey(settings, section, Key::ProcessingStoreInvCode);
    stores.storeInvFromToCode = ReadKey(settings, section, Key::ProcessingStoreInvFromToCode);
    stores.storeMoveCode = ReadKey(settings, section, Key::ProcessingStoreMoveCode);
    stores.storeMoveCondition = ReadKey(settings, section, Key::ProcessingStoreMoveCondition);
    return stores;
}

QString MovementComparison(const QString& condition)
{
    return condition.trimmed() == "<>" ? "<>" : "=";
}

} // namespace vantreo
