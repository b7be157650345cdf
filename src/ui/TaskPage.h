#pragma once
#include "ui/PropertyRows.h"
#include "ui/WindowLayoutStore.h"

#include <QWidget>
#include <vector>

class QAbstractItemModel;
class QLabel;
class QProgressBar;
class QSplitter;
class QTreeWidget;

namespace vantreo {

struct ProgressState;
class TaskListView;

// The "Task" page: the task list beside the properties list, and under both
// the bottom panel with the status text and the FTP progress area.
class TaskPage : public QWidget {
    Q_OBJECT
public:
    explicit TaskPage(QAbstractItemModel* taskList, QWidget* parent = nullptr);

    TaskListView* taskList() const { return taskList_; }
    QTreeWidget* properties() const { return properties_; }
    QLabel* statusText() const { return statusText_; }

    void showProperties(const std::vector<PropertyRow>& rows);
    void showStatusText(const QString& text);
    void showProgress(const ProgressState& state);
    bool progressVisible() const;

    ListLayout listLayout() const;
    void applyListLayout(const ListLayout& layout);

private:
    TaskListView* taskList_;
    QTreeWidget* properties_;
    QSplitter* lists_;
    QSplitter* page_;
    QLabel* statusText_;
    QWidget* progressArea_;
    QLabel* progressCaption_;
    QLabel* progressKB_;
    QProgressBar* progressBar_;
};

} // namespace vantreo
