/*
 * Builds the column of view controls and translates between them and one settings value in both
 * directions. setSettings() writes a value into the controls and settings() reads it back, with
 * combo box indexes standing for enum values. offered_ holds what no getter reads from a control,
 * namely which measures may be shown, and it masks the check boxes on both paths. Operator changes
 * and programmatic ones reach listeners through the same signals.
 */
#include "salesmonitor/ViewSettingsPanel.h"
#include "sales/MonitorTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vantreo {

ViewSettingsPanel::ViewSettingsPanel(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* data = new QGroupBox(MonitorTexts::Data, this);
    auto* dataLayout = new QVBoxLayout(data);
    dataLayout->addWidget(new QLabel(MonitorTexts::DataView, data));
    for (int m = 0; m < kMeasureCount; ++m) {
        boxes_[m] = new QCheckBox(SalesMeasures()[m].caption, data);
        boxes_[m]->setObjectName(QString("cb") + SalesMeasures()[m].suffix);
        dataLayout->addWidget(boxes_[m]);
        // clicked comes from the operator's clicks and not from setChecked(), so setSettings() has
        // to emit measuresChanged() itself.
        connect(boxes_[m], &QCheckBox::clicked, this, &ViewSettingsPanel::measuresChanged);
    }
    layout->addWidget(data);

    auto* diagram = new QGroupBox(MonitorTexts::Diagram, this);
    auto* diagramLayout = new QVBoxLayout(diagram);
    diagramLayout->addWidget(new QLabel(MonitorTexts::DiagramChart, diagram));
    diagram_ = new QComboBox(diagram);
    // The index is cast straight to DiagramKind, so the item order must match that enum; the
    // position list below depends on ValuePosition in the same way.
    diagram_->addItems({MonitorTexts::ColumnDiagram, MonitorTexts::BarDiagram});
    diagramLayout->addWidget(diagram_);
    layout->addWidget(diagram);

    auto* value = new QGroupBox(MonitorTexts::Value, this);
    auto* valueLayout = new QVBoxLayout(value);
    valueLayout->addWidget(new QLabel(MonitorTexts::ValuePosition, value));
    position_ = new QComboBox(value);
    for (const char* text : MonitorTexts::ValuePositions)
        position_->addItem(text);
    valueLayout->addWidget(position_);
    valueLayout->addWidget(new QLabel(MonitorTexts::ValueFormat, value));
    format_ = new QLineEdit(value);
    valueLayout->addWidget(format_);
    layout->addWidget(value);
    layout->addStretch();

    connect(diagram_, &QComboBox::currentIndexChanged, this,
            [this](int index) { emit diagramChanged(static_cast<DiagramKind>(index)); });
    connect(position_, &QComboBox::currentIndexChanged, this,
            [this](int index) { emit valuePositionChanged(static_cast<ValuePosition>(index)); });
    connect(format_, &QLineEdit::textChanged, this, &ViewSettingsPanel::valueFormatChanged);

    // Runs last because it touches every control created above.
    setSettings(ViewSettings::initial());
}

void ViewSettingsPanel::setSettings(const ViewSettings& settings)
{
    // Stored first, because the signals emitted further down can lead a listener back into
    // settings() or displayedMeasures().
    offered_ = settings.offered;
    for (int m = 0; m < kMeasureCount; ++m) {
        const QSignalBlocker block(boxes_[m]);
        boxes_[m]->setVisible(settings.offered[m]);
        boxes_[m]->setChecked(settings.offered[m] && settings.displayed[m]);
    }
    // Each change applies as the operator's would.
    diagram_->setCurrentIndex(static_cast<int>(settings.diagram));
    // A listener that reads settings() during diagramChanged sees the new measures and diagram but
    // still the old position and format.
    position_->setCurrentIndex(static_cast<int>(settings.valuePosition));
    format_->setText(settings.valueFormat);
    // Sent once for all boxes, even when no tick changed; the combo boxes and the line edit signal
    // only a real change.
    emit measuresChanged();
}

std::array<bool, kMeasureCount> ViewSettingsPanel::displayedMeasures() const
{
    // A tick on a measure that is not offered reads as false, even if it was set through
    // measureBox().
    std::array<bool, kMeasureCount> displayed{};
    for (int m = 0; m < kMeasureCount; ++m)
        displayed[m] = offered_[m] && boxes_[m]->isChecked();
    return displayed;
}

ViewSettings ViewSettingsPanel::settings() const
{
    ViewSettings settings;
    settings.offered = offered_;
    settings.displayed = displayedMeasures();
    settings.diagram = static_cast<DiagramKind>(diagram_->currentIndex());
    settings.valuePosition = static_cast<ValuePosition>(position_->currentIndex());
    settings.valueFormat = format_->text();
    return settings;
}

} // namespace vantreo
