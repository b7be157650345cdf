#pragma once
#include <QDate>
#include <QDialog>

class QDateEdit;

namespace vantreo {

// "Select Date": the export period of a manual Process Out run. The choice
// is "F" from creation on, so closing the window counts as Cancel.
class DateDialog : public QDialog {
    Q_OBJECT
public:
    DateDialog(const QDate& from, const QDate& to, QWidget* parent = nullptr);

    // "T" after OK, "F" after Cancel or closing.
    QString choice() const { return choice_; }
    QDate fromDate() const { return from_; }
    QDate toDate() const { return to_; }
    QDateEdit* fromEdit() const { return fromEdit_; }
    QDateEdit* toEdit() const { return toEdit_; }

private:
    void finish(bool ok);

    QDateEdit* fromEdit_;
    QDateEdit* toEdit_;
    QString choice_ = "F";
    QDate from_;
    QDate to_;
};

} // namespace vantreo
