#pragma once

#include "Window/Session/Window.h"

#include <QList>
#include <QString>

namespace krel {

// A named set of windows; switching workspaces closes one set and opens another.
struct Workspace {
    QString name;
    QList<Window> windows;
    int activeWindowIndex = -1; // -1 for none

    bool operator==(const Workspace&) const = default;
};

} // namespace krel
