#include "Preferences/AutomaticUpdateChecks.h"

#include "platform/UserDefaults.h"

#include <QFileInfo>

namespace krel {

bool automaticUpdateChecksOn(const UserDefaults& defaults, const QString& applicationDirectory)
{
    if (defaults.contains(PreferenceKey::automaticallyCheckForUpdates))
        return defaults.value(PreferenceKey::automaticallyCheckForUpdates);
    return !QFileInfo::exists(applicationDirectory + QStringLiteral("/installed-by-package"));
}

} // namespace krel
