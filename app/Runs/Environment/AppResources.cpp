/*
 * Builds the paths of bundled helpers from the directory of the running executable. The other
 * functions go through resourcePath(), which joins strings without checking that the file exists.
 */
#include "Runs/Environment/AppResources.h"

#include <QFileInfo>

namespace krel {

QString AppResources::resourcePath(const QString& name)
{
    // Resolving the link gives the real directory even when the program was started through a
    // symlink.
    static const QString appDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return appDir + '/' + name;
}

QString AppResources::askPassHelperPath()
{
    static const QString path = resourcePath(QStringLiteral("krel_askpasswd"));
    return path;
}

QString AppResources::passphraseAskPassPath() { return resourcePath(QStringLiteral("krel_passphrase_askpass")); }

QString AppResources::gitLfsDirectoryPath()
{
    // path() drops the last component, leaving the directory that a PATH entry needs.
    static const QString path = QFileInfo(resourcePath(QStringLiteral("git-instance/git-lfs/git-lfs"))).path();
    return path;
}

QString AppResources::gitFlowDirectoryPath()
{
    static const QString path = resourcePath(QStringLiteral("gitflow-avh"));
    return path;
}

QString AppResources::gpgHelperScriptPath() { return resourcePath(QStringLiteral("gpg.sh")); }

QString AppResources::todoEditorHelperPath() { return resourcePath(QStringLiteral("krel_ri")); }

} // namespace krel
