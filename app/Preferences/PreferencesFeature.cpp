#include "Preferences/PreferencesFeature.h"

#include "Preferences/PreferencesWindowController.h"
#include "Preferences/UpdateController.h"
#include "Window/AppDelegate.h"

namespace krel {

void installPreferences()
{
    AppDelegate::showPreferences = [] { PreferencesWindowController::shared()->showPreferencesWindow(); };
    AppDelegate::checkForUpdates = [] { UpdateController::shared().checkForUpdates(); };
}

void startUpdateChecks()
{
    UpdateController::shared().startAutomaticChecks();
}

} // namespace krel
