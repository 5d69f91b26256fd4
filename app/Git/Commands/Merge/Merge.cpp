#include "Git/Commands/Merge/Merge.h"

#include "Git/Commands/Signing.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/LiteralPathspecs.h"
#include "Git/Repository/ModuleRun.h"
#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>

namespace krel::git::merge {

namespace {

// git takes a tag before a branch of the same name; the short name keeps git's usual merge
// message, so it is passed only where it names the source itself.
QString mergedName(const GitModule& gitModule, const Reference& source)
{
    const auto resolved = runInModule(gitModule,
                                      {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--quiet"),
                                       QStringLiteral("--symbolic-full-name"), QStringLiteral("--end-of-options"),
                                       source.name()},
                                      {.silent = true});
    if (resolved.ok() && resolved.value().stdoutText.trimmed() == source.fullReference())
        return source.name();
    return source.fullReference();
}

} // namespace

GitResult<std::monostate> run(GitModule& gitModule, const Reference& source, MergeType option,
                              const std::shared_ptr<JobMonitor>& monitor)
{
    QStringList arguments = signingCommand(gitModule, QStringLiteral("merge"), mergeArguments(option));
    arguments << QStringLiteral("--end-of-options") << mergedName(gitModule, source);
    return runOperationInModule(gitModule, arguments, {.monitor = monitor});
}

GitResult<std::monostate> abort(const GitModule& gitModule)
{
    // git's own abort also gives back the local changes it stashed for the merge; it needs the
    // merge under way, which a squash does not leave.
    if (QFileInfo::exists(QDir(gitModule.gitDirectory()).filePath(QStringLiteral("MERGE_HEAD"))))
        return runOperationInModule(gitModule, {QStringLiteral("merge"), QStringLiteral("--abort")});
    return runOperationInModule(gitModule, {QStringLiteral("reset"), QStringLiteral("--merge")});
}

GitResult<std::vector<ConflictedFile>> conflictedFiles(const GitModule& gitModule)
{
    const auto listed = runInModule(gitModule, {QStringLiteral("ls-files"), QStringLiteral("-u"), QStringLiteral("-z")},
                                    {.silent = true});
    if (!listed.ok())
        return listed.error();
    // Records "mode id stage<TAB>path", a path's stages one after another; stage 2 is our side,
    // the state before the conflict, stage 3 what was merged in.
    std::vector<ConflictedFile> files;
    for (const QString& record : listed.value().stdoutText.split(QChar(0), Qt::SkipEmptyParts)) {
        const qsizetype tab = record.indexOf(u'\t');
        if (tab < 0)
            continue;
        const QString path = record.mid(tab + 1);
        if (files.empty() || files.back().path != path)
            files.push_back({path, false, std::nullopt});
        const QStringList fields = record.left(tab).split(u' ');
        if (fields.size() != 3)
            continue;
        if (fields[2] == QLatin1String("2"))
            files.back().withOurSide = true;
        else if (fields[2] == QLatin1String("3"))
            files.back().theirs = fields[1];
    }
    return files;
}

GitResult<std::monostate> putBackConflictedFiles(const GitModule& gitModule)
{
    const auto files = conflictedFiles(gitModule);
    if (!files.ok())
        return files.error();
    QStringList ours;
    QStringList withoutOurs;
    for (const ConflictedFile& file : files.value())
        (file.withOurSide ? ours : withoutOurs) << file.path;
    const auto run = [&](QStringList arguments, const QStringList& paths) {
        return runOperationInModule(gitModule, literalPathspecsFromInput(std::move(arguments)), nulSeparatedPaths(paths));
    };
    if (!ours.isEmpty()) {
        if (const auto checkedOut = run({QStringLiteral("checkout"), QStringLiteral("--ours")}, ours); !checkedOut.ok())
            return checkedOut;
        if (const auto added = run({QStringLiteral("add")}, ours); !added.ok())
            return added;
    }
    // Files we did not have: the other side's text is still where it came from (the stash).
    if (!withoutOurs.isEmpty())
        return run({QStringLiteral("rm"), QStringLiteral("--quiet"), QStringLiteral("--force")}, withoutOurs);
    return std::monostate();
}

GitResult<bool> wouldConflict(const GitModule& gitModule, const QString& ours, const QString& theirs)
{
    const auto merge = runInModule(gitModule, {QStringLiteral("merge-tree"), QStringLiteral("--write-tree"),
                                               QStringLiteral("--no-messages"), QStringLiteral("--end-of-options"),
                                               ours, theirs},
                                   {.silent = true, .answerStatuses = {1}});
    if (merge.ok())
        return false;
    if (isConflictAnswer(merge.error()))
        return true;
    return merge.error();
}

bool isConflictAnswer(const ResultError& error)
{
    // Status 1 with nothing on standard error.
    return error.isAnswer && error.stderrText.trimmed().isEmpty();
}

GitResult<TestResult> test(const GitModule& gitModule, const Reference& source, const QString& destination)
{
    // The same merge machinery as "git merge" (renames, criss-cross histories), so the prediction
    // holds where a plain three-tree comparison would miss or invent conflicts.
    const auto conflict = wouldConflict(gitModule, destination, source.fullReference());
    if (!conflict.ok()) {
        logWarning("Cannot test merging '" + source.fullReference() + "' into '" + destination +
                   "': " + conflict.error().description());
        return TestResult::unknown;
    }
    return conflict.value() ? TestResult::conflict : TestResult::success;
}

} // namespace krel::git::merge
