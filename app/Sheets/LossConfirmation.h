#pragma once

#include "GitValues/GitResult.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/Sha.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace krel::LossConfirmation {

// Names what an operation throws away: the files whose uncommitted changes go, the untracked
// files deleted for good and those overwritten (at most ten of each, then how many more).
QString describe(const QStringList& changedFiles, const QStringList& untrackedFiles,
                 const QStringList& overwrittenFiles = {});

// The uncommitted changes a hard reset (to `target`, else to HEAD) throws away: files that differ
// from both HEAD and the target, and untracked files the target overwrites, named as
// `describe` names them; empty when nothing would be lost. `stoppedAt`, the commit an operation
// stopped applying: what git put in the files it changes, staged or conflicted, is the
// operation's own and no loss. Runs git: not on the GUI thread.
GitResult<QString> describeUncommittedChanges(const GitModule& gitModule, const std::optional<Sha>& target = std::nullopt,
                                              const std::optional<Sha>& stoppedAt = std::nullopt);

} // namespace krel::LossConfirmation
