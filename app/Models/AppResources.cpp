/*
 * Finds the helper programs and scripts shipped with the application: resourcePath picks the
 * location, the other methods name one resource each, and some of them keep their first answer for
 * the life of the process.
 */
#include "Models/AppResources.h"

#include <QDir>
#include <QFileInfo>

namespace krel {

QString AppResources::resourcePath(const QString& name)
{
    static const QString appDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    const QString beside = appDir + '/' + name;
    const QString installed = QDir::cleanPath(appDir + "/../libexec/krel/" + name);
    // The installed copy is used only when it exists and none lies beside the executable; with
    // neither, the path beside is returned although nothing is there.
    return !QFileInfo::exists(beside) && QFileInfo::exists(installed) ? installed : beside;
}

QString AppResources::askPassHelperPath()
{
    static const QString path = resourcePath(QStringLiteral("krel_askpasswd"));
    return path;
}

QString AppResources::passphraseAskPassPath() { return resourcePath(QStringLiteral("krel_passphrase_askpass")); }

QString AppResources::gitLfsDirectoryPath()
{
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
