#pragma once

namespace krel {

class MainWindow;
struct InterfaceServices;

// Builds a main window's menu bar: the application-wide items answered by the application
// delegate and the window actions answered by the selected tab.
class MainMenu {
public:
    // `services` outlive the window.
    static void build(MainWindow* window, const InterfaceServices& services);
};

} // namespace krel
