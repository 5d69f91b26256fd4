#include "Git/Commands/Config/Config.h"

#include "Git/Repository/ModuleRun.h"
#include "Runs/GitRequest.h"

namespace krel::git::config {

namespace {

// git config's status when the key to remove was not there.
constexpr int keyNotSet = 5;

// The global configuration is read and written from no folder: a repository's own must not
// take part.
GitResponse runGlobal(QStringList arguments, bool silent = false)
{
    GitRequest request;
    request.command = QStringList{QStringLiteral("config"), QStringLiteral("--global")} + arguments;
    return request.run({.silent = silent, .answerStatuses = {keyNotSet}});
}

} // namespace

GitResult<QString> global(const QString& key)
{
    const auto response = runGlobal({key}, true);
    if (!response.ok())
        return response.error();
    return response.value().stdoutText.trimmed();
}

GitResult<std::monostate> setGlobal(const QString& key, const QString& value)
{
    const auto response = runGlobal({key, value});
    if (!response.ok())
        return response.error();
    return std::monostate();
}

GitResult<std::monostate> unsetGlobal(const QString& key)
{
    const auto response = runGlobal({QStringLiteral("--unset-all"), key}, true);
    if (!response.ok() && !response.error().isAnswer)
        return response.error();
    return std::monostate();
}

GitResult<std::monostate> unset(const GitModule& gitModule, const std::optional<GitConfigFileOption>& location,
                                const QString& key)
{
    QStringList arguments{QStringLiteral("config")};
    if (location)
        arguments << location->rawValue();
    // Every value goes, so that a key written twice by hand is unset as well; one not set is no fault.
    arguments << QStringLiteral("--unset-all") << key;
    const auto removed = runOperationInModule(gitModule, arguments, {.silent = true, .answerStatuses = {keyNotSet}});
    if (!removed.ok() && !removed.error().isAnswer)
        return removed;
    return std::monostate();
}

std::optional<QString> value(const GitModule& gitModule, GitConfigFileOption location, const QString& key)
{
    // An unset key fails the run; that is an answer here, not a fault to log. Files the chosen
    // one includes count as it, as they do when git reads the value for its own use.
    const auto response = runInModule(
        gitModule, {QStringLiteral("config"), location.rawValue(), QStringLiteral("--includes"), key}, {.silent = true});
    return response.ok() ? std::optional(response.value().stdoutText.trimmed()) : std::nullopt;
}

std::optional<QString> readValue(const GitModule& gitModule, const QString& key, const QString& file)
{
    QStringList arguments{QStringLiteral("config")};
    if (!file.isEmpty())
        arguments << QStringLiteral("--file") << file;
    arguments << QStringLiteral("--get") << key;
    const auto response = runInModule(gitModule, arguments, {.silent = true});
    return response.ok() ? std::optional(response.value().stdoutText.trimmed()) : std::nullopt;
}

GitResult<std::monostate> setLocalIdentity(const GitModule& gitModule, const QString& name, const QString& email)
{
    for (const auto& [key, value] : {std::pair{QStringLiteral("user.name"), name}, std::pair{QStringLiteral("user.email"), email}}) {
        if (!value.isEmpty()) {
            // --replace-all: a key given twice by hand would otherwise refuse the new value.
            if (auto result = runOperationInModule(gitModule, {QStringLiteral("config"), QStringLiteral("--local"),
                                                               QStringLiteral("--replace-all"), key, value});
                !result.ok())
                return result;
            continue;
        }
        if (auto removed = unset(gitModule, GitConfigFileOption::local(), key); !removed.ok())
            return removed;
    }
    return std::monostate();
}

} // namespace krel::git::config
