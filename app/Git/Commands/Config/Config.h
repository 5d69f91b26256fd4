#pragma once

#include "Git/Commands/Config/GitConfigFileOption.h"
#include "GitValues/GitResult.h"
#include "GitValues/UserIdentity.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <variant>

namespace krel {
class GitModule;
}

namespace krel::git::config {

// One value of the user's global configuration, trimmed; git's failure when it is not set.
GitResult<QString> global(const QString& key);
GitResult<std::monostate> setGlobal(const QString& key, const QString& value);
// Removes the key; a key that was not set is no failure.
GitResult<std::monostate> unsetGlobal(const QString& key);

// Removes one key from the repository's configuration, or from the file `location` names.
GitResult<std::monostate> unset(const GitModule& gitModule, const std::optional<GitConfigFileOption>& location,
                                const QString& key);

// One key of one configuration file, trimmed; none when it is not set there.
std::optional<QString> value(const GitModule& gitModule, GitConfigFileOption location, const QString& key);
// One key as git reads it for the repository from all its configuration files, or from the one
// file `file` names when given; trimmed, none when it is not set.
std::optional<QString> readValue(const GitModule& gitModule, const QString& key, const QString& file = {});
// Sets the repository's own user.name and user.email: each non-empty value is set and each key
// whose value is empty removed, so that an empty identity is never stored; a key that was not
// set is no failure.
GitResult<std::monostate> setLocalIdentity(const GitModule& gitModule, const QString& name, const QString& email);

// The commit message template "commit.template" names: the setting as git reads it for the
// repository, or from one configuration file only. The configured value and the template's
// text; `notFound` when the file is missing or unreadable, git's failure when the key is not set.
GitResult<std::pair<QString, QString>> commitTemplate(const GitModule& gitModule,
                                                      const std::optional<GitConfigFileOption>& location = std::nullopt);
// The file a configured template value names: in the work tree first, else the value itself
// with "~" expanded; nothing when no file is there.
std::optional<QString> commitTemplateFile(const GitModule& gitModule, const QString& value);

// Asked before an existing template outside the work tree and the git directory is
// overwritten; false leaves it alone and gives `canceled`.
using ConfirmOutsideWrite = std::function<bool(const QString& file)>;
// Stores the repository's commit message template: into the file `configured` already names
// when there is one, else into "commit_msg_template.txt" of the git directory, which
// commit.template then names.
GitResult<std::monostate> setCommitTemplate(const GitModule& gitModule, const QString& configured,
                                            const QString& content, const ConfirmOutsideWrite& confirm);

} // namespace krel::git::config
