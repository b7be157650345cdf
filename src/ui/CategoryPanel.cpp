/*
 * Builds a settings page as tabs of rows, each row offering up to four export modes as radio
 * buttons. The panel collects the rows of its page from the category table and the extra rows,
 * groups them by tab, and gives each group to a CategoryTab. load and store then copy values
 * between the tabs and a CategoryModes array, linked by the category index kept in each row.
 * Clicking a column caption sets that mode for the rows that follow the columns.
 */
#include "ui/CategoryPanel.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

namespace vantreo {

namespace {

// The order must match the ExportMode values, because a column index is cast straight to a mode.
const char* const kColumnCaptions[4] = {"None", "Differences", "All", "All If Changed"};

// Rows the editor carries that have no key and are never saved, by page and tab.
struct ExtraRow {
    const char* page;
    const char* tab;
    const char* caption;
    bool shown;
    // When false, a click on a column caption leaves the row alone.
    bool followsColumns;
};
const ExtraRow kExtraRows[] = {
    {"Housekeeping", "Housekeeping", "Audit Log", false, true},
    {"Customer Movement", "Customer Movement", "MTD Movement", true, true},
    {"Customer Movement", "Customer Movement", "Monthly Movement", true, true},
    {"Customer Movement", "Customer Movement", "Yearly Movement", true, true},
    {"Customer Movement", "Customer Movement", "Customer Summary Log", true, false},
};

// Columns of the grid: the caption, then a radio column and a "|" column in turn.
int radioColumn(int column)
{
    // Columns 0 to 3 land in grid columns 1, 3, 5 and 7, which leaves 2, 4 and 6 for the
    // separators.
    return 1 + 2 * column;
}

} // namespace

QString LabelText(const QString& caption)
{
    // A label without a buddy shows ampersands literally, so the doubled form has to be reduced:
    // "A && B" becomes "A & B".
    QString text = caption;
    return text.replace("&&", "&");
}

CategoryTab::CategoryTab(const QList<CategoryRowInfo>& rowInfos, QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Data", this), 0, 0);
    for (int c = 0; c < 4; ++c) {
        auto* caption = new QPushButton(kColumnCaptions[c], this);
        caption->setFlat(true);
        caption->setCursor(Qt::PointingHandCursor);
        captions_[static_cast<size_t>(c)] = caption;
        grid->addWidget(caption, 0, radioColumn(c), Qt::AlignCenter);
        if (c < 3)
            grid->addWidget(new QLabel("|", this), 0, radioColumn(c) + 1);
        // The column is captured by value, since the loop variable is gone by the time of a click.
        connect(caption, &QPushButton::clicked, this, [this, c] { selectColumn(static_cast<ExportMode>(c)); });
    }
    int line = 1;
    for (const CategoryRowInfo& info : rowInfos) {
        // Each row needs a group of its own. Radio buttons with the same parent would otherwise
        // exclude each other across the whole tab.
        Row row{info, new QLabel(LabelText(info.caption), this), new QButtonGroup(this), {}};
        grid->addWidget(row.label, line, 0);
        row.label->setVisible(info.shown);
        for (int c = 0; c < 4; ++c) {
            auto* button = new QRadioButton(this);
            button->setAccessibleName(LabelText(info.caption) + " " + kColumnCaptions[c]);
            row.group->addButton(button, c);
            row.buttons[static_cast<size_t>(c)] = button;
            grid->addWidget(button, line, radioColumn(c), Qt::AlignCenter);
            // Bit c of offered stands for column c: a value of 5 shows columns 0 and 2. Buttons
            // that are not offered still exist, so column indexes stay valid.
            button->setVisible(info.shown && (info.offered & (1u << c)) != 0);
        }
        row.buttons[0]->setChecked(true);
        rows_.append(row);
        ++line;
    }
    grid->setRowStretch(line, 1);
    grid->setColumnStretch(0, 1);
}

QRadioButton* CategoryTab::button(int row, ExportMode column) const
{
    return rows_.at(row).buttons[static_cast<size_t>(column)];
}

void CategoryTab::setChecked(const Row& row, int column, bool checked)
{
    // An exclusive group cannot lose its last choice: switch that off for the change.
    row.group->setExclusive(false);
    // With exclusivity off, checking a button would not clear the others, so callers use this only
    // to uncheck and call the button itself to check.
    row.buttons[static_cast<size_t>(column)]->setChecked(checked);
    row.group->setExclusive(true);
}

void CategoryTab::selectColumn(ExportMode mode)
{
    const int column = static_cast<int>(mode);
    for (const Row& row : rows_) {
        if (!row.info.followsColumns)
            continue;
        // A row that does not offer this mode keeps whichever other choice it has. Only its hidden
        // button for this column is cleared.
        if (row.info.offered & (1u << column))
            row.buttons[static_cast<size_t>(column)]->setChecked(true);
        else
            setChecked(row, column, false);
    }
}

ModeQuadruple CategoryTab::rowValue(int index) const
{
    // All four flags stay false when the row has no choice.
    ModeQuadruple value;
    for (size_t c = 0; c < 4; ++c)
        value.flags[c] = rows_.at(index).buttons[c]->isChecked();
    return value;
}

void CategoryTab::setRowValue(int index, const ModeQuadruple& value)
{
    const Row& row = rows_.at(index);
    // Cleared first so that a value without flags leaves the row with no choice. Otherwise the
    // first set flag wins: false, true, true, false checks column 1. A mode whose button is hidden
    // is checked as well, so rowValue still returns it.
    for (int c = 0; c < 4; ++c)
        setChecked(row, c, false);
    for (int c = 0; c < 4; ++c) {
        if (value.flags[static_cast<size_t>(c)]) {
            row.buttons[static_cast<size_t>(c)]->setChecked(true);
            return;
        }
    }
}

CategoryPanel::CategoryPanel(const QString& page, QWidget* parent) : QTabWidget(parent)
{
    // Tabs in the order their first row appears; a page without tabs has one named after it.
    QStringList tabNames;
    QList<QList<CategoryRowInfo>> tabRows;
    // Finds or adds the tab's row list. The reference points into tabRows and must be used at
    // once, because adding another tab may move the lists.
    auto rowsOf = [&](const QString& name) -> QList<CategoryRowInfo>& {
        qsizetype at = tabNames.indexOf(name);
        if (at < 0) {
            tabNames << name;
            tabRows.append(QList<CategoryRowInfo>());
            at = tabNames.size() - 1;
        }
        return tabRows[at];
    };
    const auto categories = Categories();
    for (size_t i = 0; i < categories.size(); ++i) {
        const CategoryInfo& c = categories[i];
        if (page != c.page)
            continue;
        const QString tab = *c.tab ? QString(c.tab) : page;
        // The position in Categories() is kept as the row's category and later serves as the index
        // into CategoryModes.
        rowsOf(tab).append(CategoryRowInfo{static_cast<int>(i), c.caption, c.shown, c.offered, true});
    }
    for (const ExtraRow& extra : kExtraRows) {
        // The category -1 marks a row without a stored value, which load and store pass over.
        if (page == extra.page)
            rowsOf(extra.tab).append(CategoryRowInfo{-1, extra.caption, extra.shown, OffersEveryMode, extra.followsColumns});
    }
    for (qsizetype t = 0; t < tabNames.size(); ++t) {
        auto* scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // The scroll area takes ownership of the tab widget, so tabAt has to go through it to
        // reach the tab.
        scroll->setWidget(new CategoryTab(tabRows[t], scroll));
        addTab(scroll, tabNames[t]);
    }
    setCurrentIndex(0);
}

CategoryTab* CategoryPanel::tabAt(int index) const
{
    auto* scroll = qobject_cast<QScrollArea*>(widget(index));
    return scroll ? qobject_cast<CategoryTab*>(scroll->widget()) : nullptr;
}

CategoryTab* CategoryPanel::tab(const QString& name) const
{
    for (int i = 0; i < count(); ++i) {
        if (tabText(i) == name)
            return tabAt(i);
    }
    return nullptr;
}

void CategoryPanel::load(const CategoryModes& modes)
{
    for (int t = 0; t < count(); ++t) {
        CategoryTab* tab = tabAt(t);
        for (int r = 0; r < tab->rowCount(); ++r) {
            const int category = tab->rowInfo(r).category;
            if (category >= 0)
                tab->setRowValue(r, modes[static_cast<size_t>(category)]);
        }
    }
}

void CategoryPanel::store(CategoryModes& modes) const
{
    for (int t = 0; t < count(); ++t) {
        const CategoryTab* tab = tabAt(t);
        for (int r = 0; r < tab->rowCount(); ++r) {
            const int category = tab->rowInfo(r).category;
            // Only entries with a row on this page are written, so several panels can fill the
            // same array in turn.
            if (category >= 0)
                modes[static_cast<size_t>(category)] = tab->rowValue(r);
        }
    }
}

} // namespace vantreo
