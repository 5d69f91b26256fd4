#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QLabel;
class QWidget;

namespace krel {

// Every window, sheet and alert the application shows is kept inside the free area of its screen
// (a sheet's or an alert's: the screen of the window it is shown on), however long the names and
// messages it shows: a filter on the application, installed as the application starts, fits each
// as it shows and again whenever its content outgrows the screen.

// The frame the desktop puts around a window, as a shown window has it; none before one shows.
QMargins desktopFrame();

// Where a window of that client area (`QWidget::geometry`) goes: the same place when the whole
// window, the desktop's frame included, is on the screen it is mostly on; else moved, and shrunk
// no smaller than `minimum`, just inside it. Every window that remembers its place is placed so.
QRect wholeOnScreen(const QRect& geometry, QSize minimum);

// The largest size `window` may have, its frame left out.
QSize roomFor(const QWidget* window);

// Fits `window` into its room now: content too wide for it gives way (text wraps, or is cut with
// the whole of it in a tooltip), then the window is sized and, unless `sizeOnly`, moved inside.
void fitToScreen(QWidget* window, bool sizeOnly = false);

// A shown sheet or alert keeps its width as its content changes: a message or a long entry wraps,
// or is cut with the whole of it in a tooltip, within it. Runs by itself as its layout changes;
// call it before activating the layout by hand.
void keepWidth(QWidget* window);

// A word of the label's text wider than the label is shown cut in the middle with an ellipsis,
// the whole text in its tooltip: for a label narrower than what it may show.
void elideLongWords(QLabel* label);

} // namespace krel
