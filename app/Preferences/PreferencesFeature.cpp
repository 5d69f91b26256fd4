#include "Preferences/PreferencesFeature.h"

#include "Preferences/PreferencesWindowController.h"
#include "Preferences/UpdateController.h"
#include "Runs/Environment/GitRunSettings.h"
#include "Window/AppDelegate.h"
#include "platform/UserDefaults.h"

namespace krel {

void installPreferences()
{
    AppDelegate::showPreferences = [] { PreferencesWindowController::shared()->showPreferencesWindow(); };
    AppDelegate::checkForUpdates = [] { UpdateController::shared().checkForUpdates(); };
    // Every later git run, in every window, runs the git the Git pane names.
    [[maybe_unused]] static const bool following = [] {
        GitRunSettings::follow(UserDefaults::standard());
        return true;
    }();
}

void startUpdateChecks()
{
    UpdateController::shared().startAutomaticChecks();
}

} // namespace krel
