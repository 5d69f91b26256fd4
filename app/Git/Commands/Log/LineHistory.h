#pragma once

#include "Git/History/RevisionWithFiles.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace krel::git::log {

// The commits that changed a range of lines of a file ("log -L"), newest first, each with the
// diff git printed for it (at the same position of the second list).
using LineHistory = std::pair<std::vector<RevisionWithFiles>, QStringList>;

// `firstLine` and `lastLine` count from 1; `sha`: the commit to start from, HEAD when none.
GitResult<LineHistory> lineHistory(const GitModule& gitModule, const QString& path, int firstLine,
                                   int lastLine, const std::optional<Sha>& sha = std::nullopt);
GitResult<LineHistory> parseLineHistory(const QString& output);

} // namespace krel::git::log
