#pragma once
#include <QString>

namespace vantreo {

struct TaskDefinition;

// The task's store filter values of one Process Out run.
struct StoreSettings {
    bool allStores = false;        // Processing_All_Store: every store filter off
    QString storeCode;             // Processing_Store_Code: POS rules
    QString terminalCode;          // Processing_Terminal_Code: on-line summary
    QString storeInvCode;          // Processing_StoreInv_Code: document, transfer, consolidated
    QString storeInvFromToCode;    // Processing_StoreInvFromTo_Code: transfer
    QString storeMoveCode;         // Processing_StoreMove_Code: movement
    QString storeMoveCondition = "="; // Processing_StoreMove_Condition
};

// The store filter values of a task as its run read them.
StoreSettings StoreSettingsOf(const TaskDefinition& task);

// The movement comparison as it enters SQL: "<>" when the setting says so,
// "=" for anything else, so the setting can never add SQL text.
QString MovementComparison(const QString& condition);

} // namespace vantreo
