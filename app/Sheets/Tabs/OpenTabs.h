#pragma once

#include <vector>

namespace krel {

class SheetHost;

// The tabs of every main window, for work that no tab started: a password prompt shows on the
// active tab, the background fetch runs in each. The window manager implements it, so that such
// work needs no window.
class OpenTabs {
public:
    // The selected tab of the active main window; null while no window is open.
    static SheetHost* active();
    static std::vector<SheetHost*> all();

protected:
    OpenTabs();
    virtual ~OpenTabs();

    virtual SheetHost* activeTab() const = 0;
    virtual std::vector<SheetHost*> tabs() const = 0;
};

} // namespace krel
