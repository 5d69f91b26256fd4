/*
 * Checks out a branch or a detached commit and turns the outcome into a short text for the job
 * monitor. The git run itself and the sorting of its errors lie in CheckoutRun; this code picks
 * the target and reads the output. A branch checkout takes its text from git's own messages, while
 * a detached one uses a fixed text. The patterns match git's English wording, so output in another
 * language gives no text.
 */
#include "Git/Commands/Checkout/Checkout.h"

#include "Git/Commands/Checkout/CheckoutRun.h"

#include <QRegularExpression>

namespace krel::git::checkout {

std::optional<QString> outcomeText(const QString& output)
{
    static const QRegularExpression upToDate(QStringLiteral("^Your branch is up to date with '(.+)'.$"),
                                             QRegularExpression::MultilineOption);
    // The lazy tail takes a single character after "commit", which in "by 3 commits, and can be
    // fast-forwarded" is the plural "s", so the captured part is "by 3 commits".
    static const QRegularExpression aheadBehind(
        QStringLiteral("^Your branch is (behind)?(ahead of)? '(.+)' (by \\d+ commit.+?)"),
        QRegularExpression::MultilineOption);
    static const QRegularExpression switched(QStringLiteral("^Switched to branch '(.+)'"),
                                             QRegularExpression::MultilineOption);
    // Git can print both a "Switched to branch" line and an upstream line, so the order decides:
    // the upstream text is tried first as it says more. A diverged branch matches neither upstream
    // pattern and falls through to the switch line.
    if (const auto match = upToDate.match(output); match.hasMatch())
        return "Up to date with '" + match.captured(1) + "'";
    if (const auto match = aheadBehind.match(output); match.hasMatch()) {
        const QString where = "'" + match.captured(3) + "' " + match.captured(4);
        if (match.hasCaptured(1))
            return "Behind " + where;
        if (match.hasCaptured(2))
            return "Ahead of " + where;
        return std::nullopt;
    }
    if (const auto match = switched.match(output); match.hasMatch())
        return switchedText(match.captured(1));
    return std::nullopt;
}

QString switchedText(const QString& branchName)
{
    return "Switched to branch '" + branchName + "'";
}

QString detachedText()
{
    return QStringLiteral("Detached HEAD");
}

GitResult<std::monostate> branch(const GitModule& gitModule, const Reference& reference, bool force,
                                 const std::shared_ptr<JobMonitor>& monitor)
{
    // git takes such a name for an option; no branch can have it.
    if (reference.name().startsWith('-'))
        return ResultError(ResultError::Kind::generic, "Invalid branch name '" + reference.name() + "'");
    const CheckoutRun run = CheckoutRun::run(gitModule, reference.name(), force, monitor);
    if (run.result.ok()) {
        // git tells how the branch stands against its upstream on standard output.
        if (const auto text = outcomeText(run.output))
            monitor->succeed(*text);
        return std::monostate();
    }
    const ResultError error = run.failure();
    // A lock left after the repeated tries gets its own short message; other errors go to the
    // caller without one from here.
    if (error.kind == ResultError::Kind::repositoryIsLocked)
        monitor->fail(QStringLiteral("repository is locked"));
    return error;
}

GitResult<std::monostate> revision(const GitModule& gitModule, const Sha& sha, bool force,
                                   const std::shared_ptr<JobMonitor>& monitor)
{
    // The full id is passed as the target, and since it names a commit rather than a branch, git
    // detaches HEAD.
    return detached(gitModule, sha.hexString(), force, monitor);
}

GitResult<std::monostate> detached(const GitModule& gitModule, const QString& target, bool force,
                                   const std::shared_ptr<JobMonitor>& monitor)
{
    const CheckoutRun run = CheckoutRun::run(gitModule, target, force, monitor);
    if (!run.result.ok())
        return run.failure();
    monitor->succeed(detachedText());
    return std::monostate();
}

} // namespace krel::git::checkout
