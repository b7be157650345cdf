/*
 * Asks for a password before a protected part of the program opens and records which one was
 * given. `ask` clears the last result and runs the dialog; OK leads to `submit`, which checks the
 * typed text against the store and closes the dialog only on a match. The caller can read
 * `accepted_` and `level_` through the getters afterwards.
 */
#include "ui/PasswordDialog.h"
#include "ui/ScreenFit.h"
#include "ui/OperatorPrompts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantreo {

PasswordDialog::PasswordDialog(Settings& settings, OperatorPrompts& prompts, Mode mode, QWidget* parent)
    : QDialog(parent), store_(settings), prompts_(prompts), mode_(mode), field_(new QLineEdit)
{
    setObjectName("TdlgPassword");
    setWindowTitle(kPasswordCaption);
    field_->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &PasswordDialog::submit);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(kPasswordCaption));
    layout->addWidget(field_);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    KeepOnScreen(this);
}

QString PasswordDialog::modeName(Mode mode)
{
    switch (mode) {
    case Mode::EditTask: return "EDITTASK";
    case Mode::Options: return "OPTIONS";
    case Mode::MasterScreen: break;
    }
    return "MASTERSCREEN";
}

bool PasswordDialog::ask()
{
    accepted_ = false;
    level_.clear();
    exec();
    return accepted_;
}

void PasswordDialog::submit()
{
    using Which = PasswordStore::Which;
    const QString typed = field_->text();
    accepted_ = false;
    level_.clear();
    if (mode_ == Mode::MasterScreen) {
        // Master 1 is tried first, so a text that matches both master passwords gives level "1".
        // The setup password does not count in this mode.
        if (store_.matches(Which::Master1, typed))
            level_ = "1";
        else if (store_.matches(Which::Master2, typed))
            level_ = "2";
    } else if (store_.matches(Which::Setup, typed)) {
        level_ = "3";
    }
    if (!level_.isEmpty()) {
        accepted_ = true;
        accept();
        return;
    }
    // A wrong password keeps the dialog open with the text selected, so the next typing replaces
    // it; Cancel makes `ask` return false.
    prompts_.error(this, InvalidPassword);
    field_->selectAll();
    field_->setFocus();
}

} // namespace vantreo
