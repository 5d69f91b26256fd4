/*
 * Connects the preferences window, the git setting and the update checks to the rest of the
 * application.
 */
#include "Preferences/PreferencesFeature.h"

#include "Preferences/PreferencesWindowController.h"
#include "Preferences/UpdateController.h"
#include "Runs/Environment/GitRunSettings.h"
#include "Window/InterfaceServices.h"
#include "platform/UserDefaults.h"

namespace krel {

void addPreferences(InterfaceServices& services)
{
    // Asking for the window at each call matters: a closed one is gone.
    services.showPreferences = [] { PreferencesWindowController::shared()->showPreferencesWindow(); };
    services.checkForUpdates = [] { UpdateController::shared().checkForUpdates(); };
}

void followGitPreference()
{
    // The static's initializer runs on the first call alone, so repeated calls follow the
    // preference just once.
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
