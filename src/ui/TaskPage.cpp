/*
 * Lays out the task page and fills it on request: two lists side by side in a horizontal splitter,
 * which is itself the upper part of a vertical splitter above a bottom panel. The show methods
 * push ready-made rows, text and progress figures into the widgets, and nothing is computed here
 * beyond scaling bytes for the bar. The layout pair reads column widths and list heights and puts
 * them back.
 */
#include "ui/TaskPage.h"
#include "shell/FrontEnd.h"
#include "ui/Pictures.h"
#include "ui/TaskListView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace vantreo {

namespace {
constexpr int kBottomPanelHeight = 90;
constexpr int kTaskListWidth = 204;
// Progress positions are bytes; the bar counts in kilobytes to stay in int range.
int Kilobytes(qint64 bytes)
{
    // Whole kilobytes, rounded down: 1536 bytes give 1. The cap applies from about 2 TB upwards,
    // where the cast would no longer fit an int.
    return static_cast<int>(std::min<qint64>(bytes / 1024, std::numeric_limits<int>::max()));
}
} // namespace

TaskPage::TaskPage(QAbstractItemModel* taskList, QWidget* parent) : QWidget(parent)
{
    taskList_ = new TaskListView(taskList);
    properties_ = new QTreeWidget;
    properties_->setColumnCount(2);
    properties_->setHeaderLabels({"Properties", "Value"});
    properties_->setColumnWidth(0, 200);
    properties_->setColumnWidth(1, 560);
    properties_->setRootIsDecorated(false);
    properties_->setSelectionBehavior(QAbstractItemView::SelectRows);
    properties_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    properties_->setIconSize(QSize(16, 16));

    lists_ = new QSplitter(Qt::Horizontal);
    lists_->addWidget(taskList_);
    lists_->addWidget(properties_);
    // Extra width goes to the properties list when the window grows; the task list keeps its own.
    lists_->setStretchFactor(1, 1);
    lists_->setSizes({kTaskListWidth, 800});

    auto* bottom = new QWidget;
    bottom->setFixedHeight(kBottomPanelHeight);
    statusText_ = new QLabel;
    statusText_->setWordWrap(true);
    statusText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    progressArea_ = new QWidget;
    progressCaption_ = new QLabel;
    progressKB_ = new QLabel("0 KB / 0 KB");
    progressBar_ = new QProgressBar;
    progressBar_->setValue(0);
    auto* progressLayout = new QVBoxLayout(progressArea_);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    auto* captions = new QHBoxLayout;
    captions->addWidget(progressCaption_, 1);
    captions->addWidget(progressKB_);
    progressLayout->addLayout(captions);
    progressLayout->addWidget(progressBar_);
    progressArea_->hide();
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(4, 2, 4, 2);
    bottomLayout->addWidget(statusText_, 1);
    bottomLayout->addWidget(progressArea_);

    page_ = new QSplitter(Qt::Vertical);
    page_->addWidget(lists_);
    page_->addWidget(bottom);
    // The bottom panel cannot be dragged shut, so status and progress stay reachable.
    page_->setCollapsible(1, false);
    page_->setStretchFactor(0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page_);
}

void TaskPage::showProperties(const std::vector<PropertyRow>& rows)
{
    properties_->clear();
    for (const PropertyRow& row : rows) {
        auto* item = new QTreeWidgetItem(properties_, {row.caption, row.value});
        item->setIcon(0, ListPicture(row.picture));
    }
}

void TaskPage::showStatusText(const QString& text)
{
    statusText_->setText(text);
}

void TaskPage::showProgress(const ProgressState& state)
{
    progressArea_->setVisible(state.panelVisible);
    progressCaption_->setText(state.caption);
    progressCaption_->setToolTip(state.caption);
    progressKB_->setText(state.sizeText);
    // At least 1, because a QProgressBar with a range of 0 to 0 shows a busy animation instead of
    // a value. The maximum is set before the value, since the bar ignores values outside its
    // range. With a maximum of 10240 bytes and a position of 12288, the bar gets 10 and 10, not
    // 12.
    progressBar_->setMaximum(std::max(Kilobytes(state.maximum), 1));
    progressBar_->setValue(std::min(Kilobytes(state.position), progressBar_->maximum()));
}

bool TaskPage::progressVisible() const
{
    // Asks whether the area was hidden explicitly. isVisible would also be false while the page or
    // its window is not on screen.
    return !progressArea_->isHidden();
}

ListLayout TaskPage::listLayout() const
{
    ListLayout l;
    l.taskListHeight = taskList_->height();
    for (int i = 0; i < 3; ++i)
        l.taskColumns[i] = taskList_->columnWidth(i);
    l.propertiesListHeight = properties_->height();
    for (int i = 0; i < 2; ++i)
        l.propertiesColumns[i] = properties_->columnWidth(i);
    return l;
}

void TaskPage::applyListLayout(const ListLayout& l)
{
    for (int i = 0; i < 3; ++i)
        taskList_->setColumnWidth(i, l.taskColumns[i]);
    for (int i = 0; i < 2; ++i)
        properties_->setColumnWidth(i, l.propertiesColumns[i]);
    // Both lists share the upper part of the page: its height is theirs.
    const int listsHeight = std::max(l.taskListHeight, l.propertiesListHeight);
    // Without a stored height the splitter keeps its present division. Otherwise the larger of the
    // two counts: 300 and 320 give 320.
    if (listsHeight > 0)
        page_->setSizes({listsHeight, kBottomPanelHeight});
}

} // namespace vantreo
