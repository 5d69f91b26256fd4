#include "Git/Commands/Stashes/ApplyStash.h"

#include "Git/Repository/ModuleRun.h"

namespace krel::git::stashes {

namespace {

// git lists the whole work tree's status after a failed apply: in a large tree tens of thousands
// of lines that bury the reason.
QString firstLines(const QString& text, qsizetype count)
{
    const QStringList lines = text.split(u'\n');
    if (lines.size() <= count)
        return text;
    return lines.mid(0, count).join(u'\n') + "\n… and " + QString::number(lines.size() - count) + " more lines";
}

} // namespace

GitResult<std::monostate> applyStash(
    const GitModule& gitModule, const QString& stash, bool pop, const std::shared_ptr<JobMonitor>& monitor)
{
    // A reflog selector as a full reference name, which no branch or tag can shadow.
    const QString name = stash.startsWith(QLatin1String("stash")) ? QStringLiteral("refs/") + stash : stash;
    const QString verb = pop ? QStringLiteral("pop") : QStringLiteral("apply");
    const auto run = [&](QStringList arguments) {
        return runInModule(gitModule, arguments, {.monitor = monitor});
    };
    auto applied = run({QStringLiteral("stash"), verb, QStringLiteral("--index"), name});
    if (!applied.ok() && applied.error().exitStatus > 0
        && applied.error().stderrText.contains(QLatin1String("conflicts in index. Try without --index.")))
        applied = run({QStringLiteral("stash"), QStringLiteral("apply"), name});
    if (!applied.ok() && applied.error().kind == ResultError::Kind::gitUnknownError) {
        // git prints the work tree's status first and the reason after it: the reason leads.
        const ResultError& failed = applied.error();
        QStringList parts{pop ? QStringLiteral("Could not pop the stash.") : QStringLiteral("Could not apply the stash.")};
        for (const QString& text : {failed.stderrText.trimmed(), firstLines(failed.stdoutText.trimmed(), 20)})
            if (!text.isEmpty())
                parts << text;
        return ResultError(ResultError::Kind::generic, parts.join(QStringLiteral("\n\n")));
    }
    if (!applied.ok())
        return applied.error();
    return std::monostate();
}

} // namespace krel::git::stashes
