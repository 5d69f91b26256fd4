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

class GitModule;

// The blame of a file read from "git blame --incremental" as git streams it, so that the lines
// git settles first are known long before its walk of a long history ends.
class IncrementalBlameGitCommand {
public:
    // Chunks in the order git settles them, not in line order.
    using Progress = std::function<void(std::vector<BlameChunk>)>;

    // Reads one line of git's output at a time.
    class Parser {
    public:
        // The chunk this line ends, if any.
        std::optional<BlameChunk> feed(QStringView line);

    private:
        std::optional<BlameChunk> pending_;
        Sha pendingSha_;
        RevisionHeader header_; // of a commit met for the first time
        QHash<Sha, RevisionPtr> revisions_;
    };

    // `revision` is an object id, optionally with suffixes such as "~". Every chunk, sorted by line; `progress` (on the reading thread) gets the chunks found since
    // its last call, at most every `progressInterval` ms. A path or revision that does not exist
    // gives no chunks rather than an error, as the porcelain blame does.
    static krel::GitResult<std::vector<BlameChunk>> execute(const GitModule& gitModule, const QString& path,
                                                           const QString& revision,
                                                           const std::shared_ptr<krel::JobMonitor>& monitor,
                                                           const Progress& progress, int progressInterval = 40);
};
