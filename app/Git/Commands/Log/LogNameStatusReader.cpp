#include "Git/Commands/Log/LogNameStatusReader.h"

#include "Git/Commands/Log/RevisionParser.h"
#include "Git/Commands/Revision/RevisionChangedFiles.h"

namespace krel {

LogNameStatusReader::LogNameStatusReader(std::vector<Submodule> submodules, Callback callback)
    : submodules_(std::move(submodules)), callback_(std::move(callback))
{
}

QString LogNameStatusReader::prettyFormat() { return QStringLiteral("--pretty=format:%H%n%aN%n%aE%n%at%n%s"); }

std::vector<RevisionWithFiles> LogNameStatusReader::readAll(const QString& output,
                                                            const std::vector<Submodule>& submodules)
{
    std::vector<RevisionWithFiles> commits;
    LogNameStatusReader reader(submodules, [&](RevisionWithFiles commit) { commits.push_back(std::move(commit)); });
    reader.feed(output);
    reader.finish();
    return commits;
}

void LogNameStatusReader::feed(const QString& text)
{
    pending_ += text;
    qsizetype start = 0;
    for (qsizetype end; (end = pending_.indexOf(QChar(u'\0'), start)) >= 0; start = end + 1)
        takeRecord(pending_.sliced(start, end - start));
    pending_.remove(0, start);
}

void LogNameStatusReader::finish()
{
    if (!pending_.isEmpty())
        takeRecord(std::exchange(pending_, QString()));
    if (inCommit_)
        endCommit();
}

void LogNameStatusReader::takeRecord(const QString& record)
{
    if (inCommit_) {
        // Git ends a commit's file records with an empty one. A header standing alone (a merge's,
        // whose combined statuses come as records of their own, or one without changes) may be
        // followed by the next commit's header instead.
        if (record.isEmpty()) {
            endCommit();
            return;
        }
        if (!fileRecords_.isEmpty() || !record.contains(u'\n')) {
            fileRecords_.append(record);
            return;
        }
        endCommit();
    }
    if (record.isEmpty())
        return;
    // The header's lines, then (joined to it by a line break) the first file's status.
    const QStringList lines = record.split(u'\n');
    qsizetype position = 0;
    revision_ = git::log::parseRevisionHeader(lines, position);
    inCommit_ = true;
    if (position < lines.size())
        fileRecords_.append(lines.sliced(position).join(u'\n'));
}

void LogNameStatusReader::endCommit()
{
    inCommit_ = false;
    auto files = git::revisions::parseChangedFileRecords(std::exchange(fileRecords_, {}), submodules_);
    if (auto revision = std::exchange(revision_, nullptr))
        callback_(RevisionWithFiles(std::move(revision), std::move(files)));
}

} // namespace krel
