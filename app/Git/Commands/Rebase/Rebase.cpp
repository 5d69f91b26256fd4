#include "Git/Commands/Rebase/Rebase.h"
#include "Runs/Gate/AnsweredSteps.h"

#include "Git/Commands/Rebase/RebaseAutostash.h"
#include "Git/Commands/Rebase/RebaseCommentCharacter.h"
#include "Git/Commands/Signing.h"
#include "Git/Refs/GitPoint.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/ModuleRun.h"
#include "Runs/Environment/AppResources.h"
#include "Runs/Environment/RebaseEditorChannel.h"
#include "platform/StringHelper.h"

#include <QDir>
#include <QFileInfo>

namespace krel::git::rebase {

namespace {

// An emptied list: git has nothing to rebase, which is no failure. A stop on conflicts is reported
// as every other operation's is.
bool nothingToDo(const ResultError& error)
{
    return error.kind == ResultError::Kind::gitUnknownError && error.stderrText.contains(QLatin1String("nothing to do"));
}

// git's editors for a run of the rebase: the variables outrank the configuration, so a user's
// GIT_SEQUENCE_EDITOR or GIT_EDITOR would otherwise take the list or the messages.
EnvPairs editorEnvironment(const QString& editorProgram, const QString& rebaseToken = {})
{
    const QString quotedEditor = StringHelper::shellQuoted(editorProgram);
    EnvPairs env{{QStringLiteral("GIT_SEQUENCE_EDITOR"), quotedEditor}, {QStringLiteral("GIT_EDITOR"), quotedEditor}};
    if (!rebaseToken.isEmpty())
        env.prepend({RebaseEditorChannel::tokenVariable, rebaseToken});
    return env;
}

} // namespace

GitResult<std::monostate> onto(GitModule& gitModule, const QString& upstream,
                               const std::optional<QString>& branch, Options options,
                               const std::shared_ptr<JobMonitor>& monitor)
{
    QStringList flags;
    if (options.autostash)
        flags << QStringLiteral("--autostash");
    if (options.updateRefs)
        flags << QStringLiteral("--update-refs");
    if (options.rebaseMerges)
        flags << QStringLiteral("--rebase-merges");
    QStringList arguments = signingCommand(gitModule, QStringLiteral("rebase"), flags);
    arguments << QStringLiteral("--end-of-options") << upstream;
    if (branch)
        arguments << *branch;
    return runOperationInModule(gitModule, arguments, {.monitor = monitor});
}

QStringList editorArguments(const QString& editorPath, QChar commentCharacter)
{
    const QString editor = StringHelper::shellQuoted(editorPath);
    return {QStringLiteral("-c"), "core.commentChar=" + QString(commentCharacter), QStringLiteral("-c"),
            "sequence.editor=" + editor,  QStringLiteral("-c"),          "core.editor=" + editor};
}

GitResult<std::monostate> interactive(GitModule& gitModule, const GitPoint* onto, const QString& shaMarker,
                                      const QString& rebaseToken, const QString& editorPath)
{
    const QString editorProgram = editorPath.isEmpty() ? AppResources::todoEditorHelperPath() : editorPath;
    const auto signingKey = gitModule.settings().values().signingKey;
    const QStringList editor = editorArguments(
        editorProgram, rebasecomment::forNewRebase(gitModule, onto ? onto->objectName() : QString()));
    QStringList arguments = gpgProgramArguments(signingKey);
    // A todo list that lost a commit line stops git instead of silently dropping the commit.
    arguments << editor.mid(0, 2) << QStringLiteral("-c") << "rebase.instructionFormat=" + shaMarker + "%H"
              << QStringLiteral("-c") << QStringLiteral("rebase.abbreviateCommands=true") << QStringLiteral("-c")
              << QStringLiteral("rebase.missingCommitsCheck=error") << editor.mid(2)
              << QStringLiteral("rebase") << QStringLiteral("-i") << QStringLiteral("--autosquash")
              << (onto ? onto->objectName() : QStringLiteral("--root"));
    if (signingKey)
        arguments << "--gpg-sign=" + *signingKey;
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = arguments;
    request.env = editorEnvironment(editorProgram, rebaseToken);
    // With the user's rebase.autoStash, changes git could not put back are left on the stash list.
    return rebaseautostash::run(gitModule, [&]() -> GitResult<std::monostate> {
        const auto response = request.run({});
        if (!response.ok() && !nothingToDo(response.error()))
            return response.error();
        return std::monostate();
    });
}

namespace {

// git's `arguments` in a stopped rebase: the resolved step and later reword and squash steps
// still ask the helper for their messages.
GitResult<std::monostate> runWithRebaseEditor(const GitModule& gitModule, const QStringList& arguments)
{
    const QString editorProgram = AppResources::todoEditorHelperPath();
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = editorArguments(editorProgram, rebasecomment::forRebaseInProgress(gitModule)) + arguments;
    request.env = editorEnvironment(editorProgram);
    return withoutOutput(request.run({}));
}

// `step`: --continue or --skip.
GitResult<std::monostate> goOnWithRebase(const GitModule& gitModule, const QString& step)
{
    return rebaseautostash::run(gitModule,
                                [&] { return runWithRebaseEditor(gitModule, {QStringLiteral("rebase"), step}); });
}

bool unchangedFromHead(const GitModule& gitModule)
{
    const auto difference =
        runInModule(gitModule, {QStringLiteral("diff-index"), QStringLiteral("HEAD"), QStringLiteral("--")});
    return difference.ok() && difference.value().stdoutText.isEmpty();
}

} // namespace

GitResult<std::optional<EmptiedStep>> emptiedStep(const GitModule& gitModule)
{
    const QDir gitDirectory(gitModule.gitDirectory());
    // An edit stop ("amend") has its commit made already; only a pick git could not apply is at stake.
    if (!QFileInfo(gitDirectory.filePath(QStringLiteral("rebase-merge"))).isDir()
        || QFileInfo::exists(gitDirectory.filePath(QStringLiteral("rebase-merge/amend")))
        || !QFileInfo::exists(gitDirectory.filePath(QStringLiteral("REBASE_HEAD"))) || !unchangedFromHead(gitModule))
        return std::optional<EmptiedStep>();
    const auto shown = runInModule(gitModule, {QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%H%n%s"),
                                               QStringLiteral("REBASE_HEAD"), QStringLiteral("--")});
    if (!shown.ok())
        return shown.error();
    const QStringList lines = shown.value().stdoutText.split(u'\n');
    const auto sha = Sha::fromString(QStringView(lines.value(0)));
    if (!sha)
        return std::optional<EmptiedStep>();
    return std::optional(EmptiedStep{*sha, lines.value(1), groupCarrier(gitModule)});
}

GitResult<std::monostate> continueRebase(GitModule& gitModule, EmptiedStepChoice emptied)
{
    if (!unchangedFromHead(gitModule))
        return goOnWithRebase(gitModule, QStringLiteral("--continue"));
    if (emptied == EmptiedStepChoice::drop) {
        // The step came out empty: dropping it loses nothing.
        const loss::LosesNothing empty(loss::StepKind::discardLocalChanges);
        return skipRebaseStep(gitModule);
    }
    // git's own continue would drop it: the empty commit is made first, as the stopped one was,
    // with the message the step was given (a reword's, a squash group's) by the helper.
    const auto kept = runWithRebaseEditor(
        gitModule, signingCommand(gitModule, QStringLiteral("commit"),
                                  {QStringLiteral("--allow-empty"), QStringLiteral("-c"), QStringLiteral("REBASE_HEAD")}));
    if (!kept.ok())
        return kept;
    return goOnWithRebase(gitModule, QStringLiteral("--continue"));
}

GitResult<std::monostate> skipRebaseStep(const GitModule& gitModule)
{
    if (auto handed = handGroupOn(gitModule); !handed.ok())
        return handed;
    return goOnWithRebase(gitModule, QStringLiteral("--skip"));
}

GitResult<std::monostate> abortRebase(const GitModule& gitModule)
{
    return rebaseautostash::run(gitModule, [&] {
        return runOperationInModule(gitModule, {QStringLiteral("rebase"), QStringLiteral("--abort")});
    });
}

} // namespace krel::git::rebase
