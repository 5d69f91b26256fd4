#pragma once

#include "Git/Refs/Reference.h"
#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace krel {
class GitModule;
}

namespace krel::git::log {

// "log" of the newest 10,000 commits of HEAD, every branch and tag with their parents: the read
// the benchmark times against the core's walk.
QStringList graphArguments(bool topoOrder);

// The newest commit that touched a file, following its renames, from `sha` (else HEAD) back.
// `notFound` when no such commit touched the path.
GitResult<Sha> newestChange(const GitModule& gitModule, const QString& path,
                            const std::optional<Sha>& sha = std::nullopt);

// The author date of HEAD's oldest root commit; nothing when git cannot tell.
std::optional<QDateTime> firstCommitDate(const GitModule& gitModule);

// The author date of HEAD's commit; nothing when git cannot tell.
std::optional<QDateTime> lastCommitDate(const GitModule& gitModule);

// The message of HEAD's commit, trimmed; empty when there is none.
QString lastCommitMessage(const GitModule& gitModule);

// The messages of the last ten commits of HEAD (and of the reference, when given), newest first,
// trimmed; none when git fails.
QStringList recentCommitMessages(const GitModule& gitModule, const ReferencePtr& reference = nullptr);

} // namespace krel::git::log
