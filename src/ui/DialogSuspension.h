#pragma once

namespace vantreo {

class TaskScheduler;

// Keeps every task timer stopped from a dialog's creation to its destruction,
// then re-reads and re-arms all tasks. A password gate that lets the operator
// through hands its suspension on (release) to the dialog that follows.
class DialogSuspension {
public:
    explicit DialogSuspension(TaskScheduler& scheduler);
    ~DialogSuspension();
    DialogSuspension(const DialogSuspension&) = delete;
    DialogSuspension& operator=(const DialogSuspension&) = delete;

    // False when a run is in progress: the dialog must not open.
    bool active() const { return active_; }
    // The timers stay stopped after this object goes; the next suspension re-arms them.
    void release() { released_ = true; }

private:
    TaskScheduler& scheduler_;
    bool active_ = false;
    bool released_ = false;
};

} // namespace vantreo
