#pragma once

#include <QByteArray>

class QWindow;

namespace krel {

// Ends the desktop's startup notification of a launch that this running instance carried out
// for another process: that process ends without a window of its own, so the busy cursor the
// desktop shows for it would stay until the desktop gives up. `window`, the one brought forward
// for the launch, is marked as its answer so that the window manager lets it take the focus.
// Does nothing without an id or off X11.
void completeStartup(const QByteArray& startupId, QWindow* window);

} // namespace krel
