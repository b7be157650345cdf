/*
 * Asks for a start and an end date and keeps the answer for the caller to read after the dialog
 * closes. OK and Cancel both go through finish(), whereas Escape or closing the window rejects
 * directly and leaves the choice and the dates as they were.
 */
#include "ui/DateDialog.h"
#include "ui/ScreenFit.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantreo {

DateDialog::DateDialog(const QDate& from, const QDate& to, QWidget* parent)
    : QDialog(parent), fromEdit_(new QDateEdit(from)), toEdit_(new QDateEdit(to)), from_(from), to_(to)
{
    setObjectName("TdlgDate");
    setWindowTitle("Select Date");
    fromEdit_->setCalendarPopup(true);
    toEdit_->setCalendarPopup(true);
    auto* dates = new QHBoxLayout;
    dates->addWidget(fromEdit_);
    dates->addWidget(new QLabel("to"));
    dates->addWidget(toEdit_);
    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { finish(true); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { finish(false); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addWidget(buttons);
    // Ties the window to the layout's size hint, so the operator cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    KeepOnScreen(this);
}

void DateDialog::finish(bool ok)
{
    choice_ = ok ? "T" : "F";
    // Cancel takes over the edited dates too, so a caller has to check choice() before using them.
    from_ = fromEdit_->date();
    to_ = toEdit_->date();
    if (ok)
        accept();
    else
        reject();
}

} // namespace vantreo
