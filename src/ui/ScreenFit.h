#pragma once
#include <QMargins>
#include <QRect>

class QScreen;
class QScrollArea;
class QWidget;

namespace vantreo {

// The client rectangle `geometry` moved, and shrunk where it must, so that the
// frame around it (`frame`: title bar and borders) lies inside `available`.
// A window wider or taller than the screen keeps its top-left corner on it.
QRect FittedGeometry(const QRect& geometry, const QMargins& frame, const QRect& available);

// The frame the desktop draws around `window`; before the desktop has said,
// a typical title bar and border.
QMargins FrameMargins(const QWidget* window);

// The screen that shows most of `geometry`, else the one nearest to its
// centre; the primary screen when there is none of either.
QScreen* ScreenFor(const QRect& geometry);

// Moves and shrinks the top-level `window` into the available geometry of its screen.
void FitOnScreen(QWidget* window);

// Fits `window` onto its screen each time it is shown, whenever it moves to
// another screen and when its contents make it grow, so a window opens and
// stays whole whatever the screen's size or scale.
void KeepOnScreen(QWidget* window);

// `page` in a frameless scroll area that scrolls when the screen is smaller
// than the page, so a dialog's contents never force it past the screen.
QScrollArea* ScrollingPage(QWidget* page);

} // namespace vantreo
