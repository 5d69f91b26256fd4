#include "Git/Commands/Rebase/Rebase.h"

#include "Git/Commands/Rebase/RebaseAutostash.h"
#include "Git/Commands/Rebase/RebaseCommentCharacter.h"
#include "Git/Commands/Signing.h"
#include "Git/Refs/GitPoint.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/ModuleRun.h"
#include "Runs/Environment/AppResources.h"
#include "Runs/Environment/RebaseEditorChannel.h"

namespace krel::git::rebase {

namespace {

// Single quotes keep every character literal; a single quote itself closes, is escaped and reopens.
QString shellQuoted(QString text)
{
    return '\'' + text.replace(QStringLiteral("'"), QStringLiteral("'\\''")) + '\'';
}

bool stoppedInProgress(const ResultError& error)
{
    return error.kind == ResultError::Kind::gitUnknownError &&
           (error.stderrText.contains(QLatin1String("nothing to do")) ||
            error.stderrText.contains(QLatin1String("error: Failed to merge in the changes.")) ||
            error.stderrText.contains(QLatin1String("Resolve all conflicts manually, mark them as resolved with")));
}

// git's editors for a run of the rebase: the variables outrank the configuration, so a user's
// GIT_SEQUENCE_EDITOR or GIT_EDITOR would otherwise take the list or the messages.
EnvPairs editorEnvironment(const QString& editorProgram, const QString& rebaseToken = {})
{
    const QString quotedEditor = shellQuoted(editorProgram);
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
    const QString editor = shellQuoted(editorPath);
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
        if (!response.ok() && !stoppedInProgress(response.error()))
            return response.error();
        return std::monostate();
    });
}

namespace {

// `step`: --continue or --skip.
GitResult<std::monostate> goOnWithRebase(const GitModule& gitModule, const QString& step)
{
    // The resolved step and later reword and squash steps still ask the helper for their messages.
    const QString editorProgram = AppResources::todoEditorHelperPath();
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = editorArguments(editorProgram, rebasecomment::forRebaseInProgress(gitModule));
    request.command << QStringLiteral("rebase") << step;
    request.env = editorEnvironment(editorProgram);
    return rebaseautostash::run(gitModule, [&] { return withoutOutput(request.run({})); });
}

} // namespace

GitResult<std::monostate> continueRebase(const GitModule& gitModule)
{
    const auto difference =
        runInModule(gitModule, {QStringLiteral("diff-index"), QStringLiteral("HEAD"), QStringLiteral("--")});
    const bool unchanged = difference.ok() && difference.value().stdoutText.isEmpty();
    return goOnWithRebase(gitModule, unchanged ? QStringLiteral("--skip") : QStringLiteral("--continue"));
}

GitResult<std::monostate> skipRebaseStep(const GitModule& gitModule)
{
    return goOnWithRebase(gitModule, QStringLiteral("--skip"));
}

GitResult<std::monostate> abortRebase(const GitModule& gitModule)
{
    return rebaseautostash::run(gitModule, [&] {
        return runOperationInModule(gitModule, {QStringLiteral("rebase"), QStringLiteral("--abort")});
    });
}

} // namespace krel::git::rebase
