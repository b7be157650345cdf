/*
 * Couples an editable combo box to a two-column table of codes and a warning label. Typing or
 * picking a code reaches one handler, which refreshes the warning before it emits textChanged.
 * updateWarning() compares the text with rows_, so the warning also depends on setRows() and
 * setListOpen().
 */
#include "ui/CodeLookup.h"

#include <QCompleter>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableView>

namespace vantreo {

namespace {
const char* const kNotInList = "Not in the list: saved as typed";
} // namespace

CodeLookup::CodeLookup(QWidget* parent)
    : QComboBox(parent), model_(new QStandardItemModel(0, 2, this)), warning_(new QLabel(kNotInList))
{
    setEditable(true);
    // With another policy, pressing Enter would add the typed code to the model as if it belonged
    // to the list.
    setInsertPolicy(QComboBox::NoInsert);
    // Offer matching codes without completing the typed text behind the operator's back.
    completer()->setCompletionMode(QCompleter::PopupCompletion);
    model_->setHorizontalHeaderLabels({"Code", "Description"});
    auto* view = new QTableView;
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setMinimumWidth(280);
    setModel(model_);
    setView(view);
    setModelColumn(0);
    warning_->setStyleSheet("color: #b00000;");
    warning_->hide();
    connect(this, &QComboBox::editTextChanged, this, [this](const QString& text) {
        updateWarning();
        emit textChanged(text);
    });
}

void CodeLookup::setRows(const QList<CodeRow>& rows)
{
    // The text must be saved first, because emptying the model and resetting the index change it.
    const QString kept = text();
    {
        // Listeners must not take the refill for an edit. The blocked signal also skips the
        // handler, hence the direct updateWarning() call below.
        const QSignalBlocker block(this);
        rows_ = rows;
        model_->removeRows(0, model_->rowCount());
        for (const CodeRow& row : rows)
            model_->appendRow({new QStandardItem(row.code), new QStandardItem(row.description)});
        setCurrentIndex(-1);
        setEditText(kept);
    }
    updateWarning();
}

void CodeLookup::setListOpen(bool open)
{
    listOpen_ = open;
    updateWarning();
}

void CodeLookup::setText(const QString& text)
{
    const int at = findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (at >= 0) {
        setCurrentIndex(at);
        return;
    }
    {
        const QSignalBlocker block(this);
        setCurrentIndex(-1);
    }
    setEditText(text);
}

void CodeLookup::updateWarning()
{
    const QString code = text();
    // Empty text or an unopened list needs no check. Otherwise codes are compared as strings, so
    // "012" does not match a listed "12".
    bool known = code.isEmpty() || !listOpen_;
    for (const CodeRow& row : rows_) {
        if (known)
            break;
        known = row.code == code;
    }
    warning_->setVisible(!known);
}

} // namespace vantreo
