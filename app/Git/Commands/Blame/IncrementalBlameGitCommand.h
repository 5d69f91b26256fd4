#pragma once

#include "Git/History/BlameChunk.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace krel {
class GitModule;
}

// The blame of a file read from "git blame --incremental" as git streams it, so that the lines
// git settles first are known long before its walk of a long history ends.
class IncrementalBlameGitCommand {
public:
    // Chunks in the order git settles them, not in line order.
    using Progress = std::function<void(std::vector<krel::BlameChunk>)>;

    // Reads one line of git's output at a time.
    class Parser {
    public:
        // The chunk this line ends, if any.
        std::optional<krel::BlameChunk> feed(QStringView line);

    private:
        std::optional<krel::BlameChunk> pending_;
        krel::Sha pendingSha_;
        krel::RevisionHeader header_; // of a commit met for the first time
        QHash<krel::Sha, krel::RevisionPtr> revisions_;
    };

    // `revision` is an object id, optionally with suffixes such as "~". Every chunk, sorted by line; `progress` (on the reading thread) gets the chunks found since
    // its last call, at most every `progressInterval` ms. A path or revision that does not exist
    // gives no chunks rather than an error, as the porcelain blame does.
    static krel::GitResult<std::vector<krel::BlameChunk>> execute(const krel::GitModule& gitModule, const QString& path,
                                                           const QString& revision,
                                                           const std::shared_ptr<krel::JobMonitor>& monitor,
                                                           const Progress& progress, int progressInterval = 40);
};
