/*
 * Reads the output of one git log run into index-based arrays and answers questions about commits,
 * authors and paths from them. A streaming reader cuts the text at NUL characters and passes each
 * field to a state machine that collects commits, authors and files; its finish() sorts the files
 * and hands everything over. A commit is known by its position, which is the same in `shas`,
 * `authorDates` and `authors`, so these must keep equal length and order. Queries first mark the
 * matching commits and then derive ids or author entries from the marks.
 */
#include "Git/Statistics/RepositoryOverviewData.h"

#include "Git/Repository/GitModule.h"
#include "Git/Text/CommitFields.h"
#include "Jobs/JobMonitor.h"
#include "Runs/GitRequest.h"

#include <QHash>

#include <algorithm>

namespace krel {

namespace {

// The order matters: takeHeader() reads these fields by index, as hash, author time, name and
// address.
const git::CommitFields headerFields({QStringLiteral("%H"), QStringLiteral("%at"), QStringLiteral("%aN"),
                                      QStringLiteral("%aE")});

// Reads "log -z --name-status" output: a commit's header fields, then its records, the first
// on a line of its own; each record is a status and one or two paths, each NUL-ended; an empty
// field ends a commit's records.
class OverviewLogReader {
public:
    explicit OverviewLogReader(std::function<void(int)> onCommitCount) : onCommitCount_(std::move(onCommitCount)) {}

    // Accepts text cut at any place: what follows the last NUL waits in `pending_` and is joined
    // with the next chunk, so "ab" and then "c" with its NUL give the one field "abc".
    void feed(QStringView text)
    {
        qsizetype start = 0;
        while (true) {
            const qsizetype nul = text.indexOf(QChar(u'\0'), start);
            if (nul < 0) {
                pending_ += text.mid(start);
                return;
            }
            if (pending_.isEmpty()) {
                takeField(text.mid(start, nul - start));
            } else {
                pending_ += text.mid(start, nul - start);
                // The field is a view into `pending_`, so the buffer is cleared only after the
                // call, and takeField() has to copy whatever it keeps.
                takeField(pending_);
                pending_.clear();
            }
            start = nul + 1;
        }
    }

    // To be called once, after the last feed(), because it moves the collected data out of the
    // reader.
    RepositoryOverviewData finish()
    {
        // A last field that came without its closing NUL is still waiting here.
        if (!pending_.isEmpty())
            takeField(pending_);
        RepositoryOverviewData data;
        data.files.reserve(size_t(files_.size()));
        for (auto it = files_.begin(); it != files_.end(); ++it)
            data.files.push_back({it.key(), std::move(it.value())});
        // The hash has no order of its own, while matchingFiles() searches by path and the commit
        // tree relies on a folder's files being neighbours.
        std::sort(data.files.begin(), data.files.end(),
                  [](const auto& a, const auto& b) { return a.path < b.path; });
        data.touchesFiles.assign(shas_.size(), 0);
        for (const auto& file : data.files)
            for (const int commit : file.commits)
                data.touchesFiles[size_t(commit)] = 1;
        data.shas = std::move(shas_);
        data.authorDates = std::move(dates_);
        data.authors = std::move(authors_);
        data.userIdentities = std::move(identities_);
        return data;
    }

private:
    enum class Expect { header, status, firstPath, secondPath };

    // Each field moves the reader one step. The fields "M", "a.txt", "R100", "b", "c" and an empty
    // one are read as status, first path, status, first path, second path and the end of the
    // commit, after which a header is expected.
    void takeField(QStringView field)
    {
        switch (expect_) {
        case Expect::header:
            header_.append(field.toString());
            if (header_.size() == headerFields.count()) {
                // The exchange leaves `header_` empty for the next commit.
                takeHeader(std::exchange(header_, {}));
                expect_ = Expect::status;
            }
            return;
        case Expect::status:
            if (field.isEmpty())
                expect_ = Expect::header;
            else
                takeStatus(field.startsWith(u'\n') ? field.mid(1) : field);
            return;
        case Expect::firstPath:
            if (status_ == u'R' || status_ == u'C') {
                firstPath_ = field.toString();
                expect_ = Expect::secondPath;
            } else {
                record(pathFor(field.toString()));
                expect_ = Expect::status;
            }
            return;
        case Expect::secondPath:
            // A copy leaves its source in place, so only the new path is credited; a rename also
            // redirects the older records of the old name.
            record(status_ == u'R' ? followRename(firstPath_, field.toString()) : pathFor(field.toString()));
            expect_ = Expect::status;
            return;
        }
    }

    void takeStatus(QStringView field)
    {
        // Only the letter is kept, since renames and copies carry a similarity score behind it, as
        // in "R100".
        status_ = field.isEmpty() ? QChar() : field.front();
        expect_ = Expect::firstPath;
    }

    // The fields of `headerFields`; a header that does not fit leaves no commit.
    void takeHeader(const QStringList& fields)
    {
        // While this is false, record() drops the paths that follow. They are still read field by
        // field, so the reader stays in step for the next commit.
        inCommit_ = false;
        const auto sha = Sha::fromString(fields[0]);
        bool timeOk = false;
        const qint64 seconds = fields[1].toLongLong(&timeOk);
        if (!sha || !timeOk)
            return;
        shas_.push_back(*sha);
        dates_.push_back(seconds);
        // Name and address together identify an author: the same name with another address is a
        // separate identity.
        const std::pair author{fields[2], fields[3]};
        auto known = authorIndex_.constFind(author);
        if (known == authorIndex_.constEnd()) {
            identities_.push_back(UserIdentity{author.first, author.second});
            known = authorIndex_.insert(author, int(identities_.size()) - 1);
        }
        authors_.push_back(known.value());
        inCommit_ = true;
        if (shas_.size() % 100 == 0)
            onCommitCount_(int(shas_.size()));
    }

    // The newest name of the file a rename record moved; later records of the old name count there.
    QString followRename(const QString& oldPath, QString newPath)
    {
        // The log runs from new to old, so a newer rename of `newPath` is already stored. After
        // "b" to "c" was read, the older "a" to "b" is followed to "c" and stored as "a" to "c".
        for (auto next = renames_.constFind(newPath); next != renames_.constEnd(); next = renames_.constFind(newPath))
            newPath = next.value();
        // A file renamed away and back resolves to its own name; storing that entry would make the
        // loop above run forever.
        if (oldPath != newPath)
            renames_.insert(oldPath, newPath);
        return newPath;
    }

    QString pathFor(const QString& path) const { return renames_.value(path, path); }

    void record(const QString& path)
    {
        // The commit being read is the last in `shas_`, so positions grow within a file's list and
        // the newest comes first.
        if (inCommit_)
            files_[path].push_back(int(shas_.size()) - 1);
    }

    std::function<void(int)> onCommitCount_;
    QString pending_;
    QStringList header_;
    Expect expect_ = Expect::header;
    QChar status_;
    QString firstPath_;
    bool inCommit_ = false;
    std::vector<Sha> shas_;
    std::vector<qint64> dates_;
    std::vector<int> authors_;
    std::vector<UserIdentity> identities_;
    // From name and address to the position in `identities_`.
    QHash<std::pair<QString, QString>, int> authorIndex_;
    // From an older path to the newer one under which its records are filed.
    QHash<QString, QString> renames_;
    QHash<QString, std::vector<int>> files_;
};

} // namespace

QStringList RepositoryOverviewData::logArguments()
{
    // Unquoted names and NUL-separated fields: a path is read as itself, line breaks included.
    return {QStringLiteral("-c"), QStringLiteral("core.quotepath=false"), QStringLiteral("log"), QStringLiteral("-z"),
            headerFields.prettyArgument(), QStringLiteral("--name-status"),
            QStringLiteral("--no-show-signature")};
}

RepositoryOverviewData RepositoryOverviewData::parse(const QString& output)
{
    // The whole output arrives as one chunk, and nobody is told of the progress.
    OverviewLogReader reader([](int) {});
    reader.feed(output);
    return reader.finish();
}

krel::GitResult<RepositoryOverviewData> RepositoryOverviewData::load(const GitModule& gitModule,
                                                                    const std::shared_ptr<krel::JobMonitor>& monitor)
{
    OverviewLogReader reader([&monitor](int commits) {
        if (monitor)
            monitor->update(0.0, QString::number(commits) + " commits...", krel::JobMonitorState::inProgress);
    });
    krel::GitRequest request;
    request.currentDir = gitModule.path();
    request.command = logArguments();
    // Without it git flushes the pipe after every commit.
    request.env = {{QStringLiteral("GIT_FLUSH"), QStringLiteral("0")}};
    const auto response = request.run({.monitor = monitor,
                                       .out = krel::StreamOutput::lines([&reader](const QString& text) {
                                           reader.feed(text);
                                       })});
    // Tested before the response, so that a cancelled run is reported as such and not as a git
    // error or a shortened history.
    if (monitor && monitor->isCanceled())
        return krel::ResultError(krel::ResultError::Kind::canceled);
    if (!response.ok())
        return response.error();
    return reader.finish();
}

std::pair<size_t, size_t> RepositoryOverviewData::matchingFiles(const QString& pathPrefix) const
{
    if (pathPrefix.isEmpty())
        return {0, files.size()};
    // Relies on `files` being sorted by the same comparison. With "a.txt", "src/a", "src/b" and
    // "srcs", the prefix "src/" gives {1, 3}, "src/a" gives {1, 2}, and "src" gives the empty span
    // {1, 1}.
    const auto first = std::lower_bound(files.begin(), files.end(), pathPrefix,
                                        [](const FileCommits& file, const QString& p) { return file.path < p; });
    auto last = first;
    if (pathPrefix.endsWith(u'/')) {
        while (last != files.end() && last->path.startsWith(pathPrefix))
            ++last;
    } else if (last != files.end() && last->path == pathPrefix) {
        ++last;
    }
    return {size_t(first - files.begin()), size_t(last - files.begin())};
}

std::vector<char> RepositoryOverviewData::commitsMatching(AuthorDateRange range, const QString& pathPrefix) const
{
    std::vector<char> matching(shas.size(), 0);
    // For the empty prefix the flags already say which commits touched a path, so the file lists
    // need no visit. Without the flags the scan below marks the same commits.
    if (pathPrefix.isEmpty() && touchesFiles.size() == shas.size()) {
        for (size_t commit = 0; commit < shas.size(); ++commit)
            matching[commit] = touchesFiles[commit] && range.contains(authorDates[commit]);
        return matching;
    }
    const auto [first, last] = matchingFiles(pathPrefix);
    // Commits are marked and not counted, so one that touches several matching files, or one file
    // twice, still appears once.
    for (size_t i = first; i < last; ++i)
        for (const int commit : files[i].commits)
            if (range.contains(authorDates[size_t(commit)]))
                matching[size_t(commit)] = 1;
    return matching;
}

std::vector<RepositoryOverviewData::AuthorEntry> RepositoryOverviewData::authorStatistics(
    AuthorDateRange range, const QString& pathPrefix) const
{
    return authorsOf(commitsMatching(range, pathPrefix));
}

std::vector<Sha> RepositoryOverviewData::commitShas(AuthorDateRange range, const QString& pathPrefix) const
{
    return shasOf(commitsMatching(range, pathPrefix));
}

RepositoryOverviewData::Selection RepositoryOverviewData::selection(AuthorDateRange range,
                                                                    const QString& pathPrefix) const
{
    const std::vector<char> matching = commitsMatching(range, pathPrefix);
    return {shasOf(matching), authorsOf(matching)};
}

std::vector<RepositoryOverviewData::AuthorEntry> RepositoryOverviewData::authorsOf(const std::vector<char>& matching) const
{
    // From an author's position to that author's place in `entries`, with -1 until a matching
    // commit is seen. Entries therefore stand in the order of their newest matching commits.
    std::vector<int> entryOfAuthor(userIdentities.size(), -1);
    std::vector<AuthorEntry> entries;
    // Newest first, so an author's first matching commit is its newest.
    for (size_t commit = 0; commit < matching.size(); ++commit) {
        if (!matching[commit])
            continue;
        int& entry = entryOfAuthor[size_t(authors[commit])];
        if (entry < 0) {
            entry = int(entries.size());
            // The count starts at 0 because the increment below also covers this first commit.
            entries.push_back({authors[commit], 0, authorDates[commit]});
        }
        ++entries[size_t(entry)].commits;
    }
    return entries;
}

std::vector<Sha> RepositoryOverviewData::shasOf(const std::vector<char>& matching) const
{
    std::vector<Sha> result;
    // Walking by position keeps the newest-first order of `shas`.
    for (size_t commit = 0; commit < matching.size(); ++commit)
        if (matching[commit])
            result.push_back(shas[commit]);
    return result;
}

std::optional<std::pair<qint64, qint64>> RepositoryOverviewData::authorDateSpan() const
{
    // Without dates there would be no element to dereference below.
    if (authorDates.empty())
        return std::nullopt;
    const auto [oldest, newest] = std::minmax_element(authorDates.begin(), authorDates.end());
    return std::pair{*oldest, *newest};
}

} // namespace krel
