#pragma once

#include "Git/Commands/Config/GitConfigFileOption.h"
#include "GitValues/GitResult.h"

#include <QString>

#include <optional>
#include <utility>

namespace krel {
class GitModule;
}

// The commit message template "commit.template" names: the setting as git reads it for the
// repository, or from one configuration file only.
class GetCommitTemplate {
public:
    // The configured value and the template's text; `notFound` when the file is missing or
    // unreadable, git's failure when the key is not set.
    static krel::GitResult<std::pair<QString, QString>> execute(
        const krel::GitModule& gitModule, const std::optional<GitConfigFileOption>& configLocation = std::nullopt);
    // The value as a path in the work tree, else with "~" expanded; nothing when no file is there.
    static std::optional<QString> resolveTemplatePath(const krel::GitModule& gitModule, const QString& value);
};
