#pragma once
#include "ui/DatFileReader.h"

#include <QDialog>

class QListWidget;
class QTableWidget;

namespace vantreo {

// A received data file as an operator reads it: its sections listed on the
// left, the chosen section's rows in a table, and the plain text on a page.
class DatFileView : public QDialog {
    Q_OBJECT
public:
    DatFileView(const QString& path, DatFileContent content, QWidget* parent = nullptr);
    QListWidget* sectionList() const { return sections_; }
    QTableWidget* table() const { return table_; }

private:
    void showSection(int index);

    DatFileContent content_;
    QListWidget* sections_;
    QTableWidget* table_;
};

} // namespace vantreo
