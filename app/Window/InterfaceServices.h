#pragma once

#include "GitValues/ResultError.h"
#include "RepositoryTab/TabViews.h"
#include "Sheets/Tabs/ErrorRepairs.h"

#include <QHash>
#include <QString>

#include <functional>

namespace krel {

class KrelWindowController;

// What the features give the windows they do not know. Built once by the application (tests
// build their own) and handed down to the window manager and from there to every tab.
struct InterfaceServices {
    TabViews tabViews;
    ErrorRepairs errorRepairs;
    // What the Krel menu's "Preferences…" and "Check for Updates…" open; missing, they do nothing.
    std::function<void()> showPreferences;
    std::function<void()> checkForUpdates;
    // Window actions whose command belongs to a feature the window does not include, by action
    // name; each gets the selected tab (or null).
    QHash<QString, std::function<void(KrelWindowController* window)>> windowActions;
    // How a folder the user asked for (Open…, a launch, the shell command) that could not be opened
    // is shown, on the active tab (or null).
    std::function<void(KrelWindowController* active, const QString& path, const ResultError& error)> showOpenFailure;
};

} // namespace krel
