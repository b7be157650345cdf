#pragma once
#include <QComboBox>
#include <QList>
#include <QString>

class QLabel;
class QStandardItemModel;

namespace vantreo {

// One row of a store or terminal list.
struct CodeRow {
    QString code;
    QString description;
    QString store; // terminals: the store the terminal belongs to
};

// A code field with a list of "Code" and "Description" to choose from. It
// takes a typed code as well; its text is what is saved. A typed code that
// the list does not hold is kept, and `warning()` says so beside the field.
class CodeLookup : public QComboBox {
    Q_OBJECT
public:
    explicit CodeLookup(QWidget* parent = nullptr);

    // Replaces the list; the text stays as it is.
    void setRows(const QList<CodeRow>& rows);
    QList<CodeRow> rows() const { return rows_; }
    // The list was read from the database, so a code can be checked against it.
    void setListOpen(bool open);

    QString text() const { return currentText(); }
    void setText(const QString& text);

    // Shown beside the field while a typed code is not in the open list.
    QLabel* warning() const { return warning_; }

signals:
    void textChanged(const QString& text);

private:
    void updateWarning();

    QStandardItemModel* model_;
    QList<CodeRow> rows_;
    QLabel* warning_;
    bool listOpen_ = false;
};

} // namespace vantreo
