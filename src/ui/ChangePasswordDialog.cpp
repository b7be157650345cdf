/*
 * Lets an operator pick a password from a list, type its replacement twice and hand it to the
 * password store. Save runs save(), Cancel rejects the dialog. A mismatch or an Error from the
 * store is reported and leaves the dialog open for another try; accept() follows only a completed
 * change.
 */
#include "ui/ChangePasswordDialog.h"
#include "shell/Error.h"
#include "ui/OperatorPrompts.h"
#include "ui/PasswordDialog.h"
#include "ui/ScreenFit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace vantreo {

ChangePasswordDialog::ChangePasswordDialog(Settings& settings, OperatorPrompts& prompts, QWidget* parent)
    : QDialog(parent), store_(settings), prompts_(prompts), which_(new QComboBox), first_(new QLineEdit),
      second_(new QLineEdit)
{
    setWindowTitle("Change Passwords");
    using Which = PasswordStore::Which;
    // The enum value travels as item data, so save() depends on neither the caption nor the
    // position in the list.
    for (Which w : {Which::Master1, Which::Master2, Which::Setup})
        which_->addItem(PasswordStore::caption(w), static_cast<int>(w));
    first_->setEchoMode(QLineEdit::Password);
    second_->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &ChangePasswordDialog::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QFormLayout(this);
    layout->addRow(kPasswordCaption, which_);
    layout->addRow("New", first_);
    layout->addRow("Again", second_);
    layout->addRow(buttons);
    KeepOnScreen(this);
}

void ChangePasswordDialog::save()
{
    // Testing one field for emptiness is enough, because the second condition already demands
    // equal texts.
    if (first_->text().isEmpty() || first_->text() != second_->text()) {
        prompts_.error(this, "The two passwords are empty or differ.");
        return;
    }
    // The Error has to be caught here, since Qt does not support exceptions that leave a slot.
    try {
        store_.change(static_cast<PasswordStore::Which>(which_->currentData().toInt()), first_->text());
    } catch (const Error& e) {
        prompts_.error(this, e.text());
        return;
    }
    prompts_.information(this, which_->currentText() + " changed.");
    accept();
}

} // namespace vantreo
