#include "Git/Commands/Revision/ReadRevisionDetails.h"

#include "Git/Commands/Revision/CommitTimes.h"
#include "Git/Commands/Revision/RevisionChangedFiles.h"
#include "Git/Repository/GitModule.h"
#include "Git/Text/UnixTime.h"
#include "Runs/GitRequest.h"
#include "platform/Log.h"

#include <algorithm>

namespace krel::git::revisions {

const QString detailsFormat = QStringLiteral("%H~#.%aN~#.%aE~#.%at~#.%cN~#.%cE~#.%ct~#.%P~#.%B");

namespace {

const QString fieldSeparator = QStringLiteral("~#.");
const QString messageEnd = QStringLiteral("<!--RevisionMessageEnd-->");

} // namespace

GitResult<RevisionDetailsPtr> details(const GitModule& gitModule, const Sha& sha)
{
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = QStringList { QStringLiteral("show"), QStringLiteral("--no-patch"), "--pretty=format:" + detailsFormat,
        sha.hexString() };
    const auto response = request.run();
    if (!response.ok())
        return response.error();
    if (auto details = parseDetails(response.value().stdoutText))
        return completeLeftOutDates(gitModule, std::move(details));
    return ResultError(ResultError::Kind::parseError, QStringLiteral("Cannot parse revision details"));
}

GitResult<FullRevisionDetailsPtr> fullDetails(const GitModule& gitModule,
    const Sha& sha, const std::vector<Submodule>& submodules, const std::shared_ptr<JobMonitor>& monitor)
{
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = QStringList { QStringLiteral("-c"), QStringLiteral("core.quotepath=false"),
        QStringLiteral("--no-pager"), QStringLiteral("show"), QStringLiteral("--raw"),
        QStringLiteral("--diff-merges=1"), QStringLiteral("--name-status"), QStringLiteral("--find-renames"),
        QStringLiteral("--no-color"), QStringLiteral("--no-show-signature"), "--pretty=format:" + detailsFormat + messageEnd,
        QStringLiteral("-z"), sha.hexString() };
    const auto response = request.run();
    if (!response.ok())
        return response.error();
    const QString& output = response.value().stdoutText;
    // The message is cut at the first marker, whatever it holds itself.
    qsizetype markerLength = messageEnd.size() + 1;
    qsizetype marker = output.indexOf(messageEnd + u'\n');
    if (marker < 0) {
        marker = output.indexOf(messageEnd);
        markerLength = messageEnd.size();
    }
    if (marker < 0)
        return ResultError(
            ResultError::Kind::parseError, "Failed to parse full revision details output: '" + output + "'");
    const auto details = completeLeftOutDates(gitModule, parseDetails(QStringView(output).left(marker)));
    if (!details)
        return ResultError(ResultError::Kind::parseError, QStringLiteral("Failed to parse revision details"));
    auto files = git::revisions::parseChangedFiles(output.mid(marker + markerLength), submodules);
    if (!files.ok())
        return files.error();
    std::stable_sort(files.value().begin(), files.value().end(),
        [](const ChangedFile& a, const ChangedFile& b) { return ChangedFile::comparePaths(a, b) < 0; });
    if (monitor && monitor->state() == JobMonitorState::canceled)
        return ResultError(ResultError::Kind::canceled);
    return std::make_shared<const FullRevisionDetails>(details, std::move(files.value()));
}

RevisionDetailsPtr parseDetails(QStringView text)
{
    const auto fields = text.split(fieldSeparator);
    if (fields.size() != 9) {
        logError("Cannot parse revision details output: '" + text.toString() + "'");
        return nullptr;
    }
    const auto authorDate = dateFromLogTime(fields[3]);
    const auto committerDate = dateFromLogTime(fields[6]);
    if (!authorDate || !committerDate) {
        logError(QStringLiteral("Cannot parse revision details dates"));
        return nullptr;
    }
    const auto sha = Sha::fromString(fields[0]);
    if (!sha) {
        logError(QStringLiteral("Cannot parse revision details sha"));
        return nullptr;
    }
    std::vector<Sha> parents;
    for (const auto piece : fields[7].split(u' '))
        if (const auto parent = Sha::fromString(piece))
            parents.push_back(*parent);
    const QString message = fields[8].toString();
    RevisionHeader header { { fields[1].toString(), fields[2].toString() }, *authorDate, message,
        message.contains(QLatin1String("\n\n")) };
    return std::make_shared<const RevisionDetails>(*sha, std::move(header),
        UserIdentity { fields[4].toString(), fields[5].toString() }, *committerDate, std::move(parents));
}

} // namespace krel::git::revisions
