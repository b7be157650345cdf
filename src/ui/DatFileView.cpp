/*
 * Shows an already parsed data file in a dialog with two pages: sections with their rows, and the
 * plain text. The constructor fills the section list and the text once. After that, a change of
 * the list's current row calls showSection(), which rebuilds the table from content_.
 */
#include "ui/DatFileView.h"
#include "ui/ScreenFit.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vantreo {

// The parameter is moved from in the initializer list, so the body has to read content_ instead.
DatFileView::DatFileView(const QString& path, DatFileContent content, QWidget* parent)
    : QDialog(parent), content_(std::move(content)), sections_(new QListWidget), table_(new QTableWidget)
{
    setWindowTitle("View Decrypted Dat File [" + path + "]");
    QStringList how;
    how << (content_.packed ? "packed" : "not packed") << (content_.scrambled ? "scrambled" : "not scrambled");
    auto* summary = new QLabel(QString("%1 section(s), %2").arg(content_.sections.size()).arg(how.join(", ")));

    // Items are added in the order of content_.sections, because showSection() uses the list row
    // as the index into it.
    for (const DatSection& s : content_.sections)
        sections_->addItem(QString("%1  %2  (%3, %4)  %5 row(s)")
                               .arg(s.letter, s.table, s.caption, s.status)
                               .arg(s.rows.size()));
    // An edit would change just the table cell and never reach content_.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    auto* split = new QSplitter;
    split->addWidget(sections_);
    split->addWidget(table_);
    // Gives the table, the second widget, the extra width when the dialog grows.
    split->setStretchFactor(1, 1);

    auto* text = new QPlainTextEdit(content_.lines.join("\n"));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* pages = new QTabWidget;
    pages->addTab(split, "Sections");
    pages->addTab(text, "Text");

    auto* close = new QPushButton("&Close");
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(pages, 1);
    layout->addWidget(close, 0, Qt::AlignRight);
    // Connected before the first row is selected, so that this selection already fills the table.
    // Without sections nothing is selected and the table stays empty.
    connect(sections_, &QListWidget::currentRowChanged, this, &DatFileView::showSection);
    if (!content_.sections.empty())
        sections_->setCurrentRow(0);
    resize(960, 600);
    KeepOnScreen(this);
}

void DatFileView::showSection(int index)
{
    table_->clear();
    // The list reports -1 when it has no current row. clear() has by then removed cells and
    // headers, but it keeps the table's dimensions.
    if (index < 0 || index >= static_cast<int>(content_.sections.size()))
        return;
    const DatSection& s = content_.sections[static_cast<size_t>(index)];
    table_->setColumnCount(static_cast<int>(s.columns.size()));
    table_->setHorizontalHeaderLabels(s.columns);
    table_->setRowCount(static_cast<int>(s.rows.size()));
    for (int r = 0; r < static_cast<int>(s.rows.size()); ++r) {
        const QStringList& row = s.rows[static_cast<size_t>(r)];
        // Records may differ in length from the column list: with 3 columns, a row of 5 values
        // shows its first 3, and a row of 2 leaves the last cell empty. The table takes ownership
        // of the items.
        for (int c = 0; c < row.size() && c < s.columns.size(); ++c)
            table_->setItem(r, c, new QTableWidgetItem(row[c]));
    }
    table_->resizeColumnsToContents();
}

} // namespace vantreo
