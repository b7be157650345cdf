#pragma once
#include <QElapsedTimer>
#include <QLabel>

namespace vantreo {

// The start-up box: borderless, on top, "<file name> Loading...". It stays
// at least a second, then closes once the main window has been shown.
class Splash : public QLabel {
    Q_OBJECT
public:
    static constexpr int kMinimumMsecs = 1000;
    explicit Splash(const QString& exeFileName);
    // The main window is up: close now or when the second is over.
    void finish();

private:
    QElapsedTimer shownFor_;
};

} // namespace vantreo
