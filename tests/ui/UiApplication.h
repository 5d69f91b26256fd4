#pragma once

// One QApplication for the interface tests, on the offscreen platform unless told otherwise.

#include "Runs/Gate/AnsweredSteps.h"
#include "Widgets/Accessibility/AccessibleRoles.h"
#include "Widgets/Accessibility/FocusReports.h"
#include "Widgets/Accessibility/KeysPassedOn.h"
#include "Widgets/Accessibility/ButtonKeys.h"
#include "Widgets/Accessibility/TabLeavesRowLists.h"
#include "Widgets/Menus/KeyboardContextMenu.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <cstdlib>
#include <algorithm>
#include <functional>
#include <vector>

namespace krel::test {

inline QApplication& uiApplication()
{
    static QApplication* app = [] {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // A git command line that can lose a commit or a change fails unless its step asked
        // first: every path a test takes is checked.
        qputenv(git::loss::refuseVariable, "1");
        static int argc = 1;
        static char name[] = "krel_ui_tests";
        static char* argv[] = {name, nullptr};
        auto* application = new QApplication(argc, argv);
        QApplication::setStyle(QStringLiteral("Fusion"));
        accessibility::installRoles();
        accessibility::installButtonKeys();
        accessibility::letTabLeaveRowLists();
        highlightFirstItemOfKeyboardMenus();
        accessibility::reportFocusOfKeysOnly();
        accessibility::stopKeysPassingOn();
        return application;
    }();
    return *app;
}

// Runs queued main-thread work until `condition` holds or the time is up. The wait ends as soon as
// it holds; the limit is for a loaded two-core machine, where git runs may take many times longer.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 60000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Waits for a shown top-level window of the class that is not among `known`, as a command opens
// one; null when none appears.
template <class Window>
Window* waitForNewWindow(const std::vector<QPointer<QWidget>>& known = {})
{
    Window* found = nullptr;
    waitFor([&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<Window*>(top);
            if (window && window->isVisible() && std::find(known.begin(), known.end(), window) == known.end())
                found = window;
        }
        return found != nullptr;
    });
    return found;
}

} // namespace krel::test
