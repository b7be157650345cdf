/*
 * Ties the scheduler's pause to an object's lifetime; the destructor resumes only a suspension
 * obtained and not released.
 */
#include "ui/DialogSuspension.h"
#include "tasks/TaskScheduler.h"

namespace vantreo {

DialogSuspension::DialogSuspension(TaskScheduler& scheduler) : scheduler_(scheduler)
{
    active_ = scheduler_.suspendForDialog();
}

DialogSuspension::~DialogSuspension()
{
    if (active_ && !released_)
        scheduler_.resumeAfterDialog();
}

} // namespace vantreo
