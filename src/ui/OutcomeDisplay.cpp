/*
 * Turns a task's stored result into what the operator sees: a picture index, a text, a background
 * colour and the tray tooltip. The functions keep no state.
 */
#include "ui/OutcomeDisplay.h"

namespace vantreo {

namespace {
constexpr int kInfoPicture = 19;
constexpr int kCompletedPicture = 36;
constexpr int kWithErrorsPicture = 37;
constexpr int kFailedPicture = 38;
} // namespace

int OutcomePictureIndex(RunResultKind result)
{
    switch (result) {
    case RunResultKind::Completed: return kCompletedPicture;
    case RunResultKind::CompletedWithErrors: return kWithErrorsPicture;
    case RunResultKind::Failed: return kFailedPicture;
    case RunResultKind::None: break;
    }
    // Serves None, and also a value outside the enum, so the caller gets an index in every case.
    return kInfoPicture;
}

QString OutcomeText(const StoredOutcome& outcome)
{
    // Tested first, so any text stored with None is ignored.
    if (outcome.result == RunResultKind::None)
        return "Never Run";
    const QString result = RunResultText(outcome.result);
    return outcome.text.isEmpty() ? result : result + ": " + outcome.text;
}

QColor OutcomeBackground(RunResultKind result)
{
    switch (result) {
    case RunResultKind::CompletedWithErrors: return QColor(0xff, 0xe8, 0xb0);
    case RunResultKind::Failed: return QColor(0xf6, 0xc6, 0xc6);
    case RunResultKind::Completed:
    case RunResultKind::None: break;
    }
    // An invalid QColor means no special background.
    return {};
}

QString TrayToolTip(const QString& title, int tasksNeedingAttention)
{
    if (tasksNeedingAttention <= 0)
        return title;
    // The title stays outside arg(), so a percent sign in it is left alone. A count of 3 adds the
    // line "3 tasks need attention".
    return title + "\n" +
           (tasksNeedingAttention == 1 ? QString("1 task needs attention")
                                       : QString("%1 tasks need attention").arg(tasksNeedingAttention));
}

} // namespace vantreo
