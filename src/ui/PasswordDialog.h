#pragma once
#include "ui/PasswordStore.h"

#include <QDialog>

class QLineEdit;

namespace vantreo {

class OperatorPrompts;
class Settings;

// The password gate before the task editor ("EDITTASK"), the Options
// dialog ("OPTIONS") and the maintenance screen ("MASTERSCREEN"). The caller
// keeps the task timers stopped around it (DialogSuspension).
// Title of the gate and caption of its field.
inline constexpr const char* kPasswordCaption = "Password"; // a caption, not a settings key

class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { EditTask, Options, MasterScreen };
    static constexpr const char* InvalidPassword = "Invalid Password !\nPlease try again.";

    PasswordDialog(Settings& settings, OperatorPrompts& prompts, Mode mode, QWidget* parent = nullptr);

    // Shows the gate modally; true when a password of the mode was given.
    bool ask();
    bool passed() const { return accepted_; }
    // "1" or "2" (master passwords), "3" (setup password), empty when not passed.
    QString level() const { return level_; }
    QLineEdit* field() const { return field_; }
    // What "OK" does with the typed text.
    void submit();

    static QString modeName(Mode mode);

private:
    PasswordStore store_;
    OperatorPrompts& prompts_;
    Mode mode_;
    QLineEdit* field_;
    bool accepted_ = false;
    QString level_;
};

} // namespace vantreo
