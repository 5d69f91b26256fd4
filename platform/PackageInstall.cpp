#include "platform/PackageInstall.h"

#include "platform/UserDefaults.h"

#include <QFileInfo>

namespace krel {

bool installedByPackage(const QString& applicationDirectory)
{
    return QFileInfo::exists(applicationDirectory + QStringLiteral("/installed-by-package"));
}

int updateChannel(const UserDefaults& defaults, const QString& applicationDirectory)
{
    if (defaults.contains(PreferenceKey::applicationUpdateChannel))
        return defaults.value(PreferenceKey::applicationUpdateChannel);
    return installedByPackage(applicationDirectory) ? 1 : 2;
}

} // namespace krel
