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

// The commits that changed a range of lines of a file ("log -L"), newest first, each with the
// diff git printed for it (at the same position of the second list).
class GetLineHistoryGitCommand {
public:
    using History = std::pair<std::vector<krel::RevisionWithFiles>, QStringList>;

    // `firstLine` and `lastLine` count from 1; `sha`: the commit to start from, HEAD when none.
    static krel::GitResult<History> execute(const krel::GitModule& gitModule, const QString& path, int firstLine,
                                            int lastLine, const std::optional<krel::Sha>& sha = std::nullopt);
    static krel::GitResult<History> parse(const QString& output);
};
