#pragma once
#include "ui/PasswordStore.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace vantreo {

class OperatorPrompts;
class Settings;

// Sets one of the three operator passwords: chosen from a list, typed twice.
class ChangePasswordDialog : public QDialog {
    Q_OBJECT
public:
    ChangePasswordDialog(Settings& settings, OperatorPrompts& prompts, QWidget* parent = nullptr);
    void save();

private:
    PasswordStore store_;
    OperatorPrompts& prompts_;
    QComboBox* which_;
    QLineEdit* first_;
    QLineEdit* second_;
};

} // namespace vantreo
