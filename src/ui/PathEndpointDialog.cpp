/*
 * Shared behaviour of the dialogs that edit one source or destination path. `load` fills the form
 * and fixes the role, `confirm` checks the path when OK is clicked, and `result` then builds the
 * entry text from the path and the visible flag box. Derived classes supply browsing, the default
 * path and the final check in `acceptPath`.
 */
#include "ui/PathEndpointDialog.h"
#include "ui/ScreenFit.h"
#include "definition/EndpointEntry.h"
#include "ui/EndpointTexts.h"
#include "ui/OperatorPrompts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vantreo {

QString WithoutQuotes(const QString& text)
{
    // Quotes go wherever they stand, not just at the ends: "C:\My 'Old' Data" in double quotes
    // becomes C:\My Old Data.
    QString result = text;
    result.remove('"');
    result.remove('\'');
    return result;
}

PathEndpointDialog::PathEndpointDialog(OperatorPrompts& prompts, const TaskFilesContext& context,
                                       const QString& pathLabel, const QString& defaultCaption, bool defaultShown,
                                       QWidget* parent)
    : QDialog(parent)
    , prompts_(prompts)
    , context_(context)
    , pathEdit_(new QLineEdit)
    , browseButton_(new QPushButton(EndpointTexts::Browse))
    , deleteSourceBox_(new QCheckBox(EndpointTexts::DeleteSourceAfterCopy))
    , replaceBox_(new QCheckBox(EndpointTexts::ReplaceExistingDestination))
    , defaultButton_(new QPushButton(defaultCaption))
    , okButton_(new QPushButton(EndpointTexts::Ok))
    , cancelButton_(new QPushButton(EndpointTexts::Cancel))
{
    pathEdit_->setMinimumWidth(360);
    defaultButton_->setVisible(defaultShown);
    okButton_->setDefault(true);
    // Push buttons in a QDialog are auto-default. Without these two calls, Enter would click
    // Browse or the default button when it has the focus, instead of OK.
    browseButton_->setAutoDefault(false);
    defaultButton_->setAutoDefault(false);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(pathEdit_, 1);
    pathRow->addWidget(browseButton_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(defaultButton_);
    buttons->addStretch(1);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(pathLabel));
    layout->addLayout(pathRow);
    layout->addWidget(deleteSourceBox_);
    layout->addWidget(replaceBox_);
    layout->addLayout(buttons);

    connect(browseButton_, &QPushButton::clicked, this, [this] { browse(); });
    connect(defaultButton_, &QPushButton::clicked, this, [this] { useDefault(); });
    connect(okButton_, &QPushButton::clicked, this, &PathEndpointDialog::confirm);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    KeepOnScreen(this);
}

void PathEndpointDialog::load(const QString& path, const QString& role, const QString& flag)
{
    pathEdit_->setText(path);
    source_ = role == "S";
    deleteSourceBox_->setVisible(source_);
    replaceBox_->setVisible(!source_);
    // The hidden box is always cleared, so a "T" ticks only the box that belongs to the role.
    deleteSourceBox_->setChecked(source_ && flag == "T");
    replaceBox_->setChecked(!source_ && flag == "T");
}

QString PathEndpointDialog::result() const
{
    const QString path = WithoutQuotes(pathEdit_->text());
    // Quotes are removed again here because the box still holds the text as typed. With
    // C:\Out\a.dat and the shown box ticked, the result is C:\Out\a.dat->T.
    if (!accepted_ || path.isEmpty())
        return {};
    const bool ticked = source_ ? deleteSourceBox_->isChecked() : replaceBox_->isChecked();
    return path + kEntrySeparator + (ticked ? "T" : "F");
}

void PathEndpointDialog::confirm()
{
    const QString path = WithoutQuotes(pathEdit_->text());
    // An empty path skips both checks and still closes as accepted; `result` then returns an empty
    // text.
    if (!path.isEmpty()) {
        // The separator inside a path would shift every later field of the entry.
        if (path.contains(kEntrySeparator)) {
            prompts_.error(this, QString(EndpointTexts::SeparatorInText).arg(path));
            pathEdit_->setFocus();
            return;
        }
        if (!acceptPath(path)) {
            pathEdit_->setFocus();
            return;
        }
    }
    // Set before `accept`, so that code reacting to the dialog's accepted signal already gets the
    // entry from `result`.
    accepted_ = true;
    accept();
}

QString PathEndpointDialog::programFolder() const
{
    return context_.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : context_.programFolder;
}

} // namespace vantreo
