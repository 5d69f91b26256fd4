/*
 * Offers remote and submodule settings as static calls that each end in one git command. Every
 * call goes through the local `run`, which applies the checks of `refusal` and the full name check
 * before git may touch the configuration. A null name or URL stands for "not part of this
 * operation" and skips its checks.
 */
#include "Git/Commands/Remotes/RemoteSettingsGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/References/CheckReferenceName.h"
#include "Git/Commands/Remotes/CloneGitCommand.h"
#include "Git/Commands/Remotes/RemoteRun.h"

#include <QUrl>

using namespace krel;

using krel::ResultError;

namespace {

krel::GitResult<std::monostate> run(const GitModule& gitModule, const QString& name, const QString& url,
                                    QStringList arguments, const std::shared_ptr<krel::JobMonitor>& monitor)
{
    // The leading "-" and the URL are judged before the full name check, so their messages take
    // precedence over it.
    if (const auto refused = RemoteSettingsGitCommand::refusal(name, url))
        return ResultError(ResultError::Kind::generic, *refused);
    // Null marks an operation without a remote name, such as the submodule one; an empty non-null
    // name is still checked.
    if (!name.isNull() && !CheckReferenceName::isValidRemoteName(name))
        return ResultError(ResultError::Kind::generic, "'" + name + "' is not a valid remote name");
    return runOperationInModule(gitModule, std::move(arguments), {.monitor = monitor});
}

} // namespace

bool RemoteSettingsGitCommand::hasPassword(const QString& url)
{
    // Only URLs with a scheme carry a password; "user@host:path" has none.
    if (!url.contains(QLatin1String("://")))
        return false;
    // The password is read from the parsed URL, so a ":" before a port number is not mistaken for
    // one.
    const QUrl parsed(url);
    return parsed.isValid() && !parsed.password().isEmpty();
}

std::optional<QString> RemoteSettingsGitCommand::refusal(const QString& name, const QString& url)
{
    // A null name does not start with "-" and so passes, which lets callers ask about a URL alone.
    if (name.startsWith(u'-'))
        return "'" + name + "' is not a valid remote name";
    // The URL may hold credentials, so it is shown redacted; the password message below does not
    // repeat the URL at all.
    if (!url.isNull() && CloneGitCommand::isRefusedUrl(url))
        return "'" + remoterun::redacted(url) + "' is not a valid remote URL";
    if (!url.isNull() && hasPassword(url))
        return QStringLiteral("The URL contains a password. Remove it: Krel asks for the password when git needs it "
                              "and keeps it in the keyring, never in the repository's configuration.");
    return std::nullopt;
}

krel::GitResult<std::monostate> RemoteSettingsGitCommand::add(const GitModule& gitModule, const QString& name,
                                                              const QString& url,
                                                              const std::shared_ptr<krel::JobMonitor>& monitor)
{
    return run(gitModule, name, url, {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("--"), name, url},
               monitor);
}

krel::GitResult<std::monostate> RemoteSettingsGitCommand::setUrl(const GitModule& gitModule, const QString& name,
                                                                 const QString& url,
                                                                 const std::shared_ptr<krel::JobMonitor>& monitor)
{
    // The name goes through the same checks as that of a new remote, although it should exist
    // already.
    return run(gitModule, name, url,
               {QStringLiteral("remote"), QStringLiteral("set-url"), QStringLiteral("--"), name, url}, monitor);
}

krel::GitResult<std::monostate> RemoteSettingsGitCommand::rename(const GitModule& gitModule, const QString& oldName,
                                                                 const QString& newName,
                                                                 const std::shared_ptr<krel::JobMonitor>& monitor)
{
    // `run` takes a single name and gets the new one, so the old name has to be checked here.
    if (oldName.startsWith(u'-'))
        return ResultError(ResultError::Kind::generic, "'" + oldName + "' is not a valid remote name");
    // A null URL, not an empty one, is what makes `refusal` skip the URL checks.
    return run(gitModule, newName, QString(),
               {QStringLiteral("remote"), QStringLiteral("rename"), QStringLiteral("--"), oldName, newName}, monitor);
}

krel::GitResult<std::monostate> RemoteSettingsGitCommand::setSubmoduleUrl(
    const GitModule& superproject, const QString& submodulePath, const QString& url,
    const std::shared_ptr<krel::JobMonitor>& monitor)
{
    // "--" ends the options, so a submodule path starting with "-" is still read as a path.
    return run(superproject, QString(), url,
               {QStringLiteral("submodule"), QStringLiteral("set-url"), QStringLiteral("--"), submodulePath, url},
               monitor);
}
