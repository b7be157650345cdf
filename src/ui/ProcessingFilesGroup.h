#pragma once
#include "ui/CategoryPanel.h"

#include <QGroupBox>
#include <QList>

namespace vantreo {

class FilterCriteriaPanel;
class LinkBar;
struct TaskDefinition;

// The "Processing Files" group: ten links, each opening its panel, nine of
// category rows and the filter criteria. No panel shows until a link is
// clicked; the "Customer Movement" link is never shown.
class ProcessingFilesGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit ProcessingFilesGroup(QWidget* parent = nullptr);

    void load(const TaskDefinition& definition);
    void store(TaskDefinition& definition) const;

    LinkBar* links() const { return links_; }
    // The category panel of a link ("File", "POS", ...), null for other names.
    CategoryPanel* panel(const QString& link) const;
    FilterCriteriaPanel* filters() const { return filters_; }

private:
    LinkBar* links_;
    QList<CategoryPanel*> panels_;
    FilterCriteriaPanel* filters_;
};

} // namespace vantreo
