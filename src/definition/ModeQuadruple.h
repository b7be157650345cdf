#pragma once
#include <QString>
#include <array>
#include <optional>

namespace vantreo {

// How a category is exported: N, D, A or AC.
enum class ExportMode { None, Differences, All, AllIfChanged };

// Letter of a mode as used in data files and logs: "N", "D", "A", "AC".
QString ExportModeLetter(ExportMode mode);

// A category's stored setting: four flags (None, Differences, All, All If
// Changed) written as "-1" or "0" and joined by ",". The default is None.
struct ModeQuadruple {
    std::array<bool, 4> flags{true, false, false, false};

    static ModeQuadruple of(ExportMode mode);
    // Lenient read of the editor: each field by position, true when it is a
    // non-zero number or the word true; missing or other fields are false.
    static ModeQuadruple parse(const QString& text);
    QString toText() const;
    // The first set flag in the order N, D, A, AC; N when none is set.
    ExportMode mode() const;

    bool operator==(const ModeQuadruple&) const = default;
};

// Strict read of the export: the first field that is true chooses the mode;
// N when none is. Empty when a field reached before a true one is neither a
// number nor "true"/"false" (the text is then not a valid quadruple).
std::optional<ExportMode> ReadExportMode(const QString& text);

inline constexpr const char* DefaultModeQuadruple = "-1,0,0,0";

} // namespace vantreo
