#include "Git/Commands/Log/LineHistory.h"

#include "Git/Commands/Log/RevisionParser.h"
#include "Git/Commands/Revision/CommitTimes.h"
#include "Jobs/Batches.h"
#include "Runs/GitRequest.h"

#include <iterator>

namespace krel::git::log {

namespace {

const QString headerStart = QStringLiteral("--KrelRevisionHeaderStart--\n");
const QString headerEnd = QStringLiteral("--KrelRevisionHeaderEnd--\n");

} // namespace

GitResult<std::monostate> streamLineHistory(const GitModule& gitModule, const QString& path, int firstLine,
                                            int lastLine, const std::optional<Sha>& sha,
                                            const std::shared_ptr<JobMonitor>& monitor,
                                            const std::function<void(LineHistory)>& batch, int interval,
                                            int maxInterval)
{
    QStringList args{QStringLiteral("-c"), QStringLiteral("core.quotepath=false"), QStringLiteral("log"),
                     QStringLiteral("--no-show-signature"),
                     QStringLiteral("--pretty=format:--KrelRevisionHeaderStart--%n%H%n%aN%n%aE%n%at%n%s%n"
                                    "--KrelRevisionHeaderEnd--"),
                     QStringLiteral("-L"), QStringLiteral("%1,%2:%3").arg(firstLine).arg(lastLine).arg(path)};
    if (sha)
        args << sha->hexString();
    Batches<LineHistory> fresh(
        [&](std::vector<LineHistory> entries) {
            LineHistory history;
            for (LineHistory& entry : entries) {
                std::move(entry.first.begin(), entry.first.end(), std::back_inserter(history.first));
                history.second.append(entry.second);
            }
            revisions::completeLeftOutDates(gitModule, history.first, monitor);
            batch(std::move(history));
        },
        interval, maxInterval);
    // One commit's text at a time, parsed once the next one starts or git ends.
    QString entry;
    std::optional<ResultError> parseError;
    const auto finishEntry = [&](bool followed) {
        if (entry.isEmpty() || parseError)
            return;
        // The line feed before the next commit's header separates the two; it is no part of the diff.
        if (followed && entry.endsWith(u'\n'))
            entry.chop(1);
        auto parsed = parseLineHistory(std::exchange(entry, QString()));
        if (parsed.ok())
            fresh.add(std::move(parsed.value()));
        else
            parseError = parsed.error();
    };
    const auto canceled = [&] { return monitor && monitor->isCanceled(); };
    const GitRequest request{.currentDir = gitModule.path(), .command = std::move(args)};
    const auto response = request.run({.monitor = monitor, .out = StreamOutput::lines([&](const QString& line) {
                                           if (canceled())
                                               return;
                                           if (line == headerStart)
                                               finishEntry(true);
                                           entry += line;
                                       })});
    if (canceled())
        return ResultError(ResultError::Kind::canceled);
    if (!response.ok())
        return response.error();
    finishEntry(false);
    if (parseError)
        return *parseError;
    fresh.flush();
    return std::monostate();
}

GitResult<LineHistory> parseLineHistory(const QString& output)
{
    LineHistory history;
    qsizetype start = output.indexOf(headerStart);
    while (start >= 0) {
        const qsizetype headerBegin = start + headerStart.size();
        const qsizetype headerFinish = output.indexOf(headerEnd, headerBegin);
        const QString header = output.sliced(headerBegin, (headerFinish < 0 ? output.size() : headerFinish) - headerBegin);
        // Empty lines stay: an author name or a subject may be empty.
        const QStringList lines = header.split(u'\n');
        qsizetype position = 0;
        auto revision = headerFinish < 0 ? nullptr : parseRevisionHeader(lines, position);
        if (!revision)
            return ResultError(ResultError::Kind::parseError,
                               "Failed to parse revision in '" + header + "'");
        const qsizetype diffBegin = headerFinish + headerEnd.size();
        const qsizetype next = output.indexOf(u'\n' + headerStart, diffBegin);
        history.first.emplace_back(std::move(revision), std::vector<ChangedFile>());
        history.second.append(output.sliced(diffBegin, (next < 0 ? output.size() : next) - diffBegin));
        start = next < 0 ? -1 : next + 1;
    }
    return history;
}

} // namespace krel::git::log
