#pragma once
#include "sales/ViewSettings.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace vantreo {

// The monitor's data panel: "Data View" with a check box per offered measure,
// "Diagram Chart", "Value Position" and "Value Format".
class ViewSettingsPanel : public QWidget {
    Q_OBJECT
public:
    explicit ViewSettingsPanel(QWidget* parent = nullptr);

    // Shows the offered boxes only and sets every control.
    void setSettings(const ViewSettings& settings);
    ViewSettings settings() const;
    std::array<bool, kMeasureCount> displayedMeasures() const;

    QCheckBox* measureBox(int measure) const { return boxes_[measure]; }
    QComboBox* diagramBox() const { return diagram_; }
    QComboBox* valuePositionBox() const { return position_; }
    QLineEdit* valueFormatEdit() const { return format_; }

signals:
    void measuresChanged();
    void diagramChanged(DiagramKind diagram);
    void valuePositionChanged(ValuePosition position);
    void valueFormatChanged(const QString& format);

private:
    std::array<QCheckBox*, kMeasureCount> boxes_{};
    std::array<bool, kMeasureCount> offered_{};
    QComboBox* diagram_;
    QComboBox* position_;
    QLineEdit* format_;
};

} // namespace vantreo
