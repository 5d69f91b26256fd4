#pragma once

#include "Git/Remotes/Remote.h"
#include "GitValues/GitResult.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace krel {

class GitModule;

// What the repository details page shows of one repository, each part read on its own.
namespace RepositoryDetailsData {

inline constexpr qsizetype readmeMarkdownLimit = 102400;

// The work tree's "readme.md" in any letter case as HTML: converted from Markdown (raw HTML
// escaped), or escaped plain text when longer than the limit. Nothing when there is none.
std::optional<QString> readmeHtml(const QString& workTree);

// `git rev-list --all --count`.
krel::GitResult<int> commitsCount(const GitModule& gitModule);

// The remotes of the configuration the module shares with its main repository (a linked
// worktree has none of its own), sorted by name.
krel::GitResult<QList<Remote>> remotes(const GitModule& gitModule);

} // namespace RepositoryDetailsData

} // namespace krel
