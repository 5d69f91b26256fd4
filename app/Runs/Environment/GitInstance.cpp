/*
 * Turns the choice of a git into the program to start, its GIT_EXEC_PATH and whether these exist
 * on disk. gitExecPath and isValid both build on executablePath, so a change there reaches all
 * three answers. Only the internal git's path is kept between calls; the others are worked out
 * anew each time.
 */
#include "Runs/Environment/AppResources.h"
#include "Runs/Environment/GitInstance.h"

#include <QDir>
#include <QFileInfo>

namespace krel {

namespace {
const QString systemGit = QStringLiteral("/usr/bin/git");
const QString brewGit = QStringLiteral("/home/linuxbrew/.linuxbrew/bin/git");
} // namespace

GitInstance GitInstance::of(const GitInstanceType& instance)
{
    switch (instance.kind) {
    case GitInstanceType::Kind::System:
        return system();
    case GitInstanceType::Kind::Brew:
        return brew();
    case GitInstanceType::Kind::Custom:
        return custom(instance.customPath);
    case GitInstanceType::Kind::Local:
        break;
    }
    // Reached by Local and by a kind outside the enumerators, so an unknown choice runs the
    // internal git.
    return local();
}

QString GitInstance::internalGitPath()
{
    // Decided at the first call and kept: a bundled git that appears or loses its executable bit
    // later goes unnoticed until the next launch.
    static const QString path = [] {
        const QString bundled = AppResources::resourcePath(QStringLiteral("git-instance/bin/git"));
        return QFileInfo(bundled).isExecutable() ? bundled : systemGit;
    }();
    return path;
}

QString GitInstance::executablePath() const
{
    switch (type_) {
    case Type::custom:
        return path_;
    case Type::local:
        return internalGitPath();
    case Type::system:
        return systemGit;
    case Type::brew:
        break;
    }
    return brewGit;
}

std::optional<QString> GitInstance::gitExecPath() const
{
    // The system git knows its own (Debian's is not under <prefix>/libexec), also when the
    // internal instance falls back to it.
    if (type_ == Type::system || executablePath() == systemGit)
        return std::nullopt;
    // Symlinks are followed first: /opt/a/bin/git linking to /opt/b/bin/git gives
    // /opt/b/libexec/git-core. The canonical path is empty for a file that does not exist, hence
    // the absolute one as a substitute.
    const QFileInfo executable(executablePath());
    QString resolved = executable.canonicalFilePath();
    if (resolved.isEmpty())
        resolved = executable.absoluteFilePath();
    // Without the file name and its bin directory.
    const QString prefix = QFileInfo(QFileInfo(resolved).path()).path();
    return QDir::cleanPath(prefix + "/libexec/git-core");
}

bool GitInstance::isValid() const
{
    if (!QFileInfo::exists(executablePath()))
        return false;
    if (type_ == Type::system)
        return true;
    return QFileInfo(*gitExecPath()).isDir();
}

} // namespace krel
