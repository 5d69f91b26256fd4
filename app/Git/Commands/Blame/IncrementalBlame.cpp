#include "Git/Commands/Blame/IncrementalBlame.h"

#include "Git/Commands/Blame/GetBlameGitCommand.h"
#include "Git/Repository/GitModule.h"
#include "Jobs/Batches.h"
#include "Runs/GitRequest.h"

#include <QHash>
#include <QTimeZone>

#include <algorithm>

namespace krel::git::blame {

namespace {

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

std::optional<BlameChunk> Parser::feed(QStringView line)
{
    while (line.endsWith(u'\n') || line.endsWith(u'\r'))
        line.chop(1);
    if (!pending_) {
        // "<sha> <source line> <final line> <count>" opens an entry.
        const auto fields = line.split(u' ');
        if (fields.size() != 4)
            return std::nullopt;
        const auto sha = Sha::fromString(fields[0]);
        bool lineOk = false, countOk = false;
        const int finalLine = fields[2].toInt(&lineOk);
        const int count = fields[3].toInt(&countOk);
        if (!sha || !lineOk || !countOk)
            return std::nullopt;
        pendingSha_ = *sha;
        header_ = {};
        pending_ = BlameChunk{finalLine, count, revisions_.value(*sha)};
        return std::nullopt;
    }
    const qsizetype space = line.indexOf(u' ');
    const QStringView key = space < 0 ? line : line.left(space);
    const QStringView value = space < 0 ? QStringView() : line.mid(space + 1);
    if (key == u"filename") {
        // Every entry ends with the file's name; a commit's details come with its first entry.
        BlameChunk chunk = *pending_;
        pending_.reset();
        if (!chunk.revision) {
            chunk.revision = std::make_shared<const Revision>(pendingSha_, std::move(header_));
            revisions_.insert(pendingSha_, chunk.revision);
        }
        return chunk;
    }
    if (pending_->revision)
        return std::nullopt;
    static const GetBlameGitCommand trimming;
    if (key == u"author")
        header_.author.name = value.toString();
    else if (key == u"author-mail")
        header_.author.email = trimming.trimmedEmail(value);
    else if (key == u"author-time")
        header_.authorDate = QDateTime::fromSecsSinceEpoch(value.toLongLong(), QTimeZone::utc());
    else if (key == u"summary")
        header_.message = value.toString();
    return std::nullopt;
}

} // namespace

GitResult<std::vector<BlameChunk>> incremental(const GitModule& gitModule, const QString& path, const QString& revision,
                                               const std::shared_ptr<JobMonitor>& monitor, const Progress& progress,
                                               int progressInterval)
{
    Parser parser;
    std::vector<BlameChunk> all;
    Batches<BlameChunk> fresh(progress, progressInterval);
    // The reader thread calls the handler one line at a time, so nothing here needs a lock.
    const auto handler = [&](const QString& line) {
        std::optional<BlameChunk> chunk = parser.feed(line);
        if (!chunk)
            return;
        all.push_back(*chunk);
        if (progress)
            fresh.add(std::move(*chunk));
    };
    GitRequest request;
    request.currentDir = gitModule.path();
    // blame takes no --end-of-options; callers pass an object id, never a name.
    request.command = QStringList{QStringLiteral("blame"), QStringLiteral("--incremental"), revision,
                                  QStringLiteral("--"), path};
    const auto response = request.run({.monitor = monitor, .out = StreamOutput::lines(handler)});
    if (monitor && monitor->isCanceled())
        return ResultError(ResultError::Kind::canceled);
    if (!response.ok()) {
        if (GetBlameGitCommand::isMissing(response.error()))
            return std::vector<BlameChunk>();
        return response.error();
    }
    fresh.flush();
    std::sort(all.begin(), all.end(),
              [](const BlameChunk& a, const BlameChunk& b) { return a.lineNumber < b.lineNumber; });
    return all;
}

} // namespace krel::git::blame
