#pragma once
#include "definition/ModeQuadruple.h"
#include "definition/TaskCatalogue.h"

#include <QList>
#include <QString>
#include <QTabWidget>
#include <QWidget>
#include <array>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vantreo {

using CategoryModes = std::array<ModeQuadruple, kCategoryCount>;

// One row of four radio buttons (None, Differences, All, All If Changed).
struct CategoryRowInfo {
    int category = -1;         // index in Categories(); -1 for a row without a key
    QString caption;           // "&&" for a displayed "&"
    bool shown = true;         // a hidden row still follows the column captions
    unsigned offered = OffersEveryMode;
    bool followsColumns = true; // a column caption sets this row
};

// A caption as a plain label shows it: "&&" becomes "&".
QString LabelText(const QString& caption);

// One tab of category rows under the heading "Data" and the four clickable
// column captions. A caption click selects its column in every row of the
// tab that follows the captions, hidden rows included; a row that does not
// offer that column keeps its choice, but loses it if it was that very column.
class CategoryTab : public QWidget {
    Q_OBJECT
public:
    CategoryTab(const QList<CategoryRowInfo>& rows, QWidget* parent = nullptr);

    QPushButton* columnCaption(ExportMode column) const { return captions_[static_cast<size_t>(column)]; }
    void selectColumn(ExportMode column);

    int rowCount() const { return static_cast<int>(rows_.size()); }
    const CategoryRowInfo& rowInfo(int row) const { return rows_.at(row).info; }
    QLabel* rowLabel(int row) const { return rows_.at(row).label; }
    QRadioButton* button(int row, ExportMode column) const;
    // The row's flags as the radio buttons hold them (all false when none is chosen).
    ModeQuadruple rowValue(int row) const;
    // Checks the button of the quadruple's mode; none when no flag is set.
    void setRowValue(int row, const ModeQuadruple& value);

private:
    struct Row {
        CategoryRowInfo info;
        QLabel* label;
        QButtonGroup* group;
        std::array<QRadioButton*, 4> buttons;
    };
    void setChecked(const Row& row, int column, bool checked);

    std::array<QPushButton*, 4> captions_{};
    QList<Row> rows_;
};

// One "Processing Files" panel: a tab per group of rows.
class CategoryPanel : public QTabWidget {
    Q_OBJECT
public:
    // Builds the tabs of `page` from the category table, plus the rows the
    // editor carries without a key ("Audit Log", the customer movement rows).
    explicit CategoryPanel(const QString& page, QWidget* parent = nullptr);

    CategoryTab* tab(const QString& name) const;
    CategoryTab* tabAt(int index) const;

    // Rows with a key take their value from, and give it to, `modes`.
    void load(const CategoryModes& modes);
    void store(CategoryModes& modes) const;
};

} // namespace vantreo
