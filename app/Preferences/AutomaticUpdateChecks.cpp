/*
 * A stored choice wins, whether on or off; only without one does the way Krel was installed in the
 * given directory decide.
 */
#include "Preferences/AutomaticUpdateChecks.h"

#include "platform/PackageInstall.h"
#include "platform/UserDefaults.h"

namespace krel {

bool automaticUpdateChecksOn(const UserDefaults& defaults, const QString& applicationDirectory)
{
    if (defaults.contains(PreferenceKey::automaticallyCheckForUpdates))
        return defaults.value(PreferenceKey::automaticallyCheckForUpdates);
    return !installedByPackage(applicationDirectory);
}

} // namespace krel
