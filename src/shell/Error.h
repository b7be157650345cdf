#pragma once
#include <QString>
#include <stdexcept>

namespace vantreo {

// The one exception type of the core: a step that fails raises it with the
// operator-facing text, and the runner or the front end reports that text.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

} // namespace vantreo
