/*
 * Changes remote and submodule URLs and names by running `git remote` or `git submodule`. The four
 * operations differ in their arguments and share one path: the URL is checked, then the name, and
 * git changes the configuration when both pass. A null name or URL tells that path there is
 * nothing of the kind to check.
 */
#include "Git/Commands/Remotes/RemoteSettings.h"

#include "Git/Commands/References/CheckReferenceName.h"
#include "Git/Commands/Remotes/Clone.h"
#include "Git/Commands/Remotes/RemoteRun.h"
#include "Git/Repository/ModuleRun.h"

#include <QUrl>

namespace krel::git::remotes {

namespace {

GitResult<std::monostate> runChecked(const GitModule& gitModule, const QString& name, const QString& url,
                                     QStringList arguments, const std::shared_ptr<JobMonitor>& monitor)
{
    // The URL goes first because its check needs no git run, unlike the name's.
    if (const auto refused = refusal(url))
        return ResultError(ResultError::Kind::generic, *refused);
    // Null means the operation sets no name; an empty but non-null name is still checked.
    if (!name.isNull()) {
        if (const auto refused = nameRefusal(name))
            return ResultError(ResultError::Kind::generic, *refused);
    }
    return runOperationInModule(gitModule, std::move(arguments), {.monitor = monitor});
}

// git matches the old URL as a POSIX extended regular expression.
QString extendedRegexLiteral(const QString& text)
{
    // Each character is looked at once, so an added backslash is not escaped again: "a+b.git"
    // becomes "a\+b\.git". Unescaped, the "." would match any character and could pick another
    // URL.
    QString escaped;
    for (const QChar c : text) {
        if (QStringView(u"\\^$.|?*+()[]{}").contains(c))
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

} // namespace

bool hasPassword(const QString& url)
{
    // Only URLs with a scheme carry a password; "user@host:path" has none.
    if (!url.contains(QLatin1String("://")))
        return false;
    const QUrl parsed(url);
    // A user name without a password passes, as ssh URLs commonly have one.
    return parsed.isValid() && !parsed.password().isEmpty();
}

std::optional<QString> refusal(const QString& url)
{
    // The message is redacted because a refused URL can itself hold credentials.
    if (!url.isNull() && isRefusedUrl(url))
        return "'" + remoterun::redacted(url) + "' is not a valid remote URL";
    if (!url.isNull() && hasPassword(url))
        return QStringLiteral("The URL contains a password. Remove it: Krel asks for the password when git needs it "
                              "and keeps it in the keyring, never in the repository's configuration.");
    return std::nullopt;
}

std::optional<QString> nameRefusal(const QString& name)
{
    if (!git::references::isValidRemoteName(name))
        return "'" + name + "' is not a valid remote name";
    return std::nullopt;
}

GitResult<std::monostate> add(const GitModule& gitModule, const QString& name, const QString& url,
                              const std::shared_ptr<JobMonitor>& monitor)
{
    return runChecked(gitModule, name, url,
                      {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("--"), name, url}, monitor);
}

GitResult<std::monostate> setUrl(const GitModule& gitModule, const QString& name, const QString& url,
                                 const QString& oldUrl, const std::shared_ptr<JobMonitor>& monitor)
{
    // Naming the old URL replaces that one alone: without it git refuses a remote with several.
    return runChecked(gitModule, name, url,
                      {QStringLiteral("remote"), QStringLiteral("set-url"), QStringLiteral("--"), name, url,
                       "^" + extendedRegexLiteral(oldUrl) + "$"},
                      monitor);
}

GitResult<std::monostate> rename(const GitModule& gitModule, const QString& oldName, const QString& newName,
                                 const std::shared_ptr<JobMonitor>& monitor)
{
    // Only the new name is checked: the old one is merely looked up by git, and "--" keeps it from
    // being read as an option. The null URL skips the URL checks.
    return runChecked(gitModule, newName, QString(),
                      {QStringLiteral("remote"), QStringLiteral("rename"), QStringLiteral("--"), oldName, newName},
                      monitor);
}

GitResult<std::monostate> setSubmoduleUrl(const GitModule& superproject, const QString& submodulePath,
                                          const QString& url, const std::shared_ptr<JobMonitor>& monitor)
{
    // The null name skips the name check, since a submodule is addressed by its path.
    return runChecked(superproject, QString(), url,
                      {QStringLiteral("submodule"), QStringLiteral("set-url"), QStringLiteral("--"), submodulePath, url},
                      monitor);
}

} // namespace krel::git::remotes
