/*
 * Runs git log with a line range and splits the text it prints into commits and their diffs. The
 * pretty format wraps each commit's fields in two marker lines, and the parser finds its way by
 * those markers alone. It needs no repository, so it can be run on stored output.
 */
#include "Git/Commands/Log/GetLineHistoryGitCommand.h"

#include "Git/Commands/Log/RevisionParser.h"
#include "Git/Commands/ModuleRun.h"

using namespace krel;

namespace {

// The markers must match the text in the pretty format below; change them together.
const QString headerStart = QStringLiteral("--KrelRevisionHeaderStart--\n");
const QString headerEnd = QStringLiteral("--KrelRevisionHeaderEnd--\n");

} // namespace

krel::GitResult<GetLineHistoryGitCommand::History> GetLineHistoryGitCommand::execute(const GitModule& gitModule,
                                                                                     const QString& path,
                                                                                     int firstLine, int lastLine,
                                                                                     const std::optional<Sha>& sha)
{
    // With core.quotepath off, git prints non-ASCII path names in the diffs as they are instead of
    // as octal escapes.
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
    return parse(response.value().stdoutText);
}

krel::GitResult<GetLineHistoryGitCommand::History> GetLineHistoryGitCommand::parse(const QString& output)
{
    History history;
    // Output without a start marker gives an empty history, not an error.
    qsizetype start = output.indexOf(headerStart);
    while (start >= 0) {
        const qsizetype headerBegin = start + headerStart.size();
        const qsizetype headerFinish = output.indexOf(headerEnd, headerBegin);
        const QString header = output.sliced(headerBegin, (headerFinish < 0 ? output.size() : headerFinish) - headerBegin);
        // Empty lines stay: an author name or a subject may be empty.
        const QStringList lines = header.split(u'\n');
        qsizetype position = 0;
        // A header cut off before its end marker counts as a parse error, as does one
        // RevisionParser rejects.
        auto revision = headerFinish < 0 ? nullptr : RevisionParser::parse(lines, position);
        if (!revision)
            return krel::ResultError(krel::ResultError::Kind::parseError,
                                     "Failed to parse revision in '" + header + "'");
        const qsizetype diffBegin = headerFinish + headerEnd.size();
        // Diff content lines carry a leading space, plus or minus, so a marker quoted inside a
        // diff does not match right after a newline.
        const qsizetype next = output.indexOf(u'\n' + headerStart, diffBegin);
        history.first.emplace_back(std::move(revision), std::vector<ChangedFile>());
        history.second.append(output.sliced(diffBegin, (next < 0 ? output.size() : next) - diffBegin));
        // The search matched the newline before the marker; step over it so that start is on the
        // marker itself.
        start = next < 0 ? -1 : next + 1;
    }
    return history;
}
