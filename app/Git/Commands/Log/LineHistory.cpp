#include "Git/Commands/Log/LineHistory.h"

#include "Git/Commands/Log/RevisionParser.h"
#include "Git/Commands/Revision/CommitTimes.h"
#include "Git/Repository/ModuleRun.h"

namespace krel::git::log {

namespace {

const QString headerStart = QStringLiteral("--KrelRevisionHeaderStart--\n");
const QString headerEnd = QStringLiteral("--KrelRevisionHeaderEnd--\n");

} // namespace

GitResult<LineHistory> lineHistory(const GitModule& gitModule,
                                   const QString& path,
                                   int firstLine, int lastLine,
                                   const std::optional<Sha>& sha)
{
    QStringList args{QStringLiteral("-c"), QStringLiteral("core.quotepath=false"), QStringLiteral("log"),
                     QStringLiteral("--no-show-signature"),
                     QStringLiteral("--pretty=format:--KrelRevisionHeaderStart--%n%H%n%aN%n%aE%n%at%n%s%n"
                                    "--KrelRevisionHeaderEnd--"),
                     QStringLiteral("-L"), QStringLiteral("%1,%2:%3").arg(firstLine).arg(lastLine).arg(path)};
    if (sha)
        args << sha->hexString();
    const auto response = runInModule(gitModule, std::move(args));
    if (!response.ok())
        return response.error();
    auto history = parseLineHistory(response.value().stdoutText);
    if (history.ok())
        revisions::completeLeftOutDates(gitModule, history.value().first);
    return history;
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
