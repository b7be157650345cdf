/*
 * Builds a row of links with one panel behind each, and passes a task definition through all of
 * the panels. `load` and `store` visit the category panels first and the filter panel last, each
 * handling its own part of the same definition.
 */
#include "ui/ProcessingFilesGroup.h"
#include "definition/TaskDefinition.h"
#include "ui/FilterCriteriaPanel.h"
#include "ui/LinkBar.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantreo {

namespace {
// `panels_` is filled in this order and `panel` relies on it: "POS" is entry 2 here, so its panel
// is `panels_[2]`.
const char* const kCategoryLinks[] = {"Maintenance",  "File",           "POS",           "Inventory",
                                      "Supplier",     "Customer",       "Housekeeping",  "Stock Movement",
                                      "Customer Movement"};
const char* const kHiddenLink = "Customer Movement";
} // namespace

ProcessingFilesGroup::ProcessingFilesGroup(QWidget* parent)
    : QGroupBox("Processing Files", parent), links_(new LinkBar(Qt::Horizontal)), filters_(new FilterCriteriaPanel)
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(links_, 1);
    auto* important = new QLabel("** IMPORTANT **");
    important->setStyleSheet("color: #b00000; font-weight: bold;");
    top->addWidget(important);
    layout->addLayout(top);
    for (const char* name : kCategoryLinks) {
        auto* panel = new CategoryPanel(name);
        panels_.append(panel);
        layout->addWidget(panel);
        // Only the link is hidden. Its panel is created like the others and still takes part in
        // `load` and `store`.
        links_->addLink(name, panel)->setVisible(QString(name) != kHiddenLink);
    }
    layout->addWidget(filters_);
    links_->addLink("Filter Criteria", filters_);
}

CategoryPanel* ProcessingFilesGroup::panel(const QString& link) const
{
    // The name must match exactly, including letter case.
    for (qsizetype i = 0; i < panels_.size(); ++i) {
        if (link == kCategoryLinks[i])
            return panels_[i];
    }
    return nullptr;
}

void ProcessingFilesGroup::load(const TaskDefinition& definition)
{
    for (CategoryPanel* panel : panels_)
        panel->load(definition.categories);
    filters_->load(definition);
}

void ProcessingFilesGroup::store(TaskDefinition& definition) const
{
    for (const CategoryPanel* panel : panels_)
        panel->store(definition.categories);
    filters_->store(definition);
}

} // namespace vantreo
