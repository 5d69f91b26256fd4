#pragma once

#include "GitValues/GitResult.h"

#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace krel {
class GitModule;
}

// Stores the repository's commit message template: into the file already configured when there
// is one, else into "commit_msg_template.txt" of the git directory, which commit.template then names.
class SetCommitTemplateGitCommand {
public:
    // Asked before an existing template outside the work tree and the git directory is
    // overwritten; false leaves it alone and gives `canceled`.
    using ConfirmOutsideWrite = std::function<bool(const QString& file)>;

    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const QString& path,
                                                   const QString& content, const ConfirmOutsideWrite& confirm);
    // The file the configured `path` names: in the work tree first, else as given.
    static std::optional<QString> existingTemplatePath(const krel::GitModule& gitModule, const QString& path);
};
