/*
 * Asks git log small questions about a repository: the newest commit that touched a path, the
 * dates of the first and last commit, and recent messages. Apart from graphArguments, which just
 * builds a command line, each function runs git once and reads its text output. Only newestChange
 * reports an error to its caller; the others turn a failed run into an empty result.
 */
#include "Git/Commands/Log/Log.h"
#include "Git/Repository/LiteralPathspecs.h"

#include "Git/Repository/ModuleRun.h"

#include <QTimeZone>

#include <algorithm>
#include <vector>

namespace krel::git::log {

// Both orders list a commit before its parents; topological order also keeps a line of history
// together instead of mixing parallel branches by date.
QStringList graphArguments(bool topoOrder)
{
    // "%H%P" has no space after the commit's own hash, so a reader must cut at the hash's fixed
    // length: with 40-digit hashes, a merge of two parents gives 40 + 40 + 1 + 40 = 121
    // characters. The closing "--" keeps "HEAD" from being taken for a file name.
    return {QStringLiteral("log"),
            QStringLiteral("HEAD"),
            QStringLiteral("--branches"),
            QStringLiteral("--remotes"),
            QStringLiteral("--tags"),
            QStringLiteral("--max-count=10000"),
            QStringLiteral("--no-show-signature"),
            topoOrder ? QStringLiteral("--topo-order") : QStringLiteral("--date-order"),
            QStringLiteral("--pretty=format:%H%P"),
            QStringLiteral("--")};
}

GitResult<Sha> newestChange(const GitModule& gitModule, const QString& path,
                            const std::optional<Sha>& sha)
{
    // Without --follow, which leaves out every merge: the newest change under the path's name
    // now, a merge the file differs in from every parent included, as git log tells it.
    const auto response = runInModule(gitModule,
                                      literalPathspecs({QStringLiteral("log"), QStringLiteral("--no-show-signature"),
                                                        QStringLiteral("-n"), QStringLiteral("1"),
                                                        QStringLiteral("--pretty=format:%H"),
                                                        sha ? sha->hexString() : QStringLiteral("HEAD"),
                                                        QStringLiteral("--"), path}),
                                      {.silent = true});
    if (!response.ok())
        return response.error();
    const QString text = response.value().stdoutText.trimmed();
    if (const auto found = Sha::fromString(QStringView(text)))
        return *found;
    // Git succeeds with empty output when no commit touched the path, so that case ends here, not
    // at the failed response above.
    return ResultError(ResultError::Kind::notFound);
}

namespace {

// The author times, in seconds, of the commits `selection` picks, as git lists them; none when
// git fails.
std::vector<qint64> authorTimes(const GitModule& gitModule, const QStringList& selection)
{
    // The selection goes between the fixed options and the format, so it may hold options as well
    // as revisions.
    const auto response = runInModule(gitModule, QStringList{QStringLiteral("log"), QStringLiteral("--no-show-signature")}
                                                     + selection + QStringList{QStringLiteral("--pretty=format:%at")});
    std::vector<qint64> times;
    if (!response.ok())
        return times;
    for (const QString& line : response.value().stdoutText.split(u'\n', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 seconds = line.toLongLong(&ok);
        // A line that is no number is left out; counting it as 0 would make it a date in 1970 and
        // a false oldest commit.
        if (ok)
            times.push_back(seconds);
    }
    return times;
}

} // namespace

std::optional<QDateTime> firstCommitDate(const GitModule& gitModule)
{
    // A history with several roots (merged-in projects) began at its oldest one.
    const auto roots = authorTimes(gitModule, {QStringLiteral("--max-parents=0"), QStringLiteral("HEAD")});
    // Has to come before min_element, whose result on an empty list must not be dereferenced.
    if (roots.empty())
        return std::nullopt;
    // Roots at 1500000000 and 1200000000 give the date of the second. The date is in UTC, not in
    // the author's own time zone.
    return QDateTime::fromSecsSinceEpoch(*std::min_element(roots.begin(), roots.end()), QTimeZone::utc());
}

std::optional<QDateTime> lastCommitDate(const GitModule& gitModule)
{
    // Names no revision, so git starts at HEAD.
    const auto head = authorTimes(gitModule, {QStringLiteral("-n"), QStringLiteral("1")});
    if (head.empty())
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(head.front(), QTimeZone::utc());
}

QString lastCommitMessage(const GitModule& gitModule)
{
    const auto response = runInModule(gitModule, {QStringLiteral("log"), QStringLiteral("--no-show-signature"),
                                                  QStringLiteral("-1"), QStringLiteral("--pretty=%B"),
                                                  QStringLiteral("--")});
    // A failed run and an empty message look the same to the caller.
    return response.ok() ? response.value().stdoutText.trimmed() : QString();
}

namespace {

// Limits both what git is asked for and how many messages are kept.
constexpr int messageCount = 10;

} // namespace

QStringList recentCommitMessages(const GitModule& gitModule, const ReferencePtr& reference)
{
    // Messages contain line breaks, so "-z" separates them by NUL instead. After
    // "--end-of-options" a name that begins with a dash is read as a revision, not as an option,
    // so the revisions must stay behind it.
    QStringList arguments{QStringLiteral("log"),    QStringLiteral("--no-show-signature"),
                          QStringLiteral("-n"),     QString::number(messageCount),
                          QStringLiteral("-z"),     QStringLiteral("--pretty=%B"),
                          QStringLiteral("--end-of-options"), QStringLiteral("HEAD")};
    // Git walks both histories together, so the limit of ten is shared between them and not
    // applied to each.
    if (reference)
        arguments << reference->fullReference();
    const auto response = runInModule(gitModule, arguments);
    if (!response.ok())
        return {};
    QStringList messages;
    for (const QString& message : response.value().stdoutText.split(u'\0', Qt::SkipEmptyParts)) {
        if (messages.size() == messageCount)
            break;
        // A message of nothing but white space is dropped without a replacement: ten commits with
        // two blank messages give eight entries.
        if (const QString trimmed = message.trimmed(); !trimmed.isEmpty())
            messages << trimmed;
    }
    return messages;
}

} // namespace krel::git::log
