#pragma once

#include <QRectF>
#include <QStringList>

namespace krel {

// One main window of a workspace as the session keeps it: its frame and its repository tabs.
struct Window {
    QRectF frame;
    bool isFullScreen = false;
    QStringList tabs; // repository paths in tab order
    int activeTabIndex = 0;

    bool operator==(const Window&) const = default;
};

} // namespace krel
