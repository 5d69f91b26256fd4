#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"
#include "GitValues/UserIdentity.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace krel {

class GitModule;
class JobMonitor;

// A half-open span of author times [start, end), in seconds since 1970.
struct AuthorDateRange {
    qint64 start = 0;
    qint64 end = 0;
    bool contains(qint64 seconds) const { return start <= seconds && seconds < end; }
};

// HEAD's history as the overview window needs it, read once with one `git log`: each commit's id,
// author and author date, and for each path the commits that touched it, renames followed to the
// newest name. Every later question is answered from memory.
struct RepositoryOverviewData {
    struct FileCommits {
        QString path;             // relative to the work tree, as itself (never quoted)
        std::vector<int> commits; // positions in `shas`, newest first, once per touching record
    };
    struct AuthorEntry {
        int author = 0; // position in `userIdentities`
        int commits = 0;
        qint64 lastCommitDate = 0; // of the author's newest matching commit
    };

    std::vector<FileCommits> files; // sorted by path (plain text order)
    std::vector<Sha> shas;          // newest first, as git lists them
    std::vector<qint64> authorDates;
    std::vector<int> authors;
    std::vector<UserIdentity> userIdentities; // in order of first appearance
    // Per commit: 1 when it touched any path (merges touch none). Filled by the reader; when it
    // is missing, the paths are scanned instead.
    std::vector<char> touchesFiles;

    // Cancelled through the monitor; progress every 100 commits.
    static krel::GitResult<RepositoryOverviewData> load(const GitModule& gitModule,
                                                        const std::shared_ptr<krel::JobMonitor>& monitor);
    // The same from the raw output of the load's git command.
    static RepositoryOverviewData parse(const QString& output);
    static QStringList logArguments();

    // A folder prefix ends with "/" and matches everything below it; any other prefix matches
    // that one path; the empty prefix matches every path.
    std::vector<AuthorEntry> authorStatistics(AuthorDateRange range, const QString& pathPrefix) const;
    std::vector<Sha> commitShas(AuthorDateRange range, const QString& pathPrefix) const;
    // Both of the above in one pass over the paths.
    struct Selection {
        std::vector<Sha> shas;
        std::vector<AuthorEntry> authors;
    };
    Selection selection(AuthorDateRange range, const QString& pathPrefix) const;

    // The oldest and newest author dates (history may be rewritten out of order); nothing
    // without commits.
    std::optional<std::pair<qint64, qint64>> authorDateSpan() const;

    // The files `pathPrefix` selects, as a span of `files`.
    std::pair<size_t, size_t> matchingFiles(const QString& pathPrefix) const;

private:
    std::vector<char> commitsMatching(AuthorDateRange range, const QString& pathPrefix) const;
    std::vector<AuthorEntry> authorsOf(const std::vector<char>& matching) const;
    std::vector<Sha> shasOf(const std::vector<char>& matching) const;
};

} // namespace krel
