/*
 * Gets a tag's details in two ways: from the tag object by its id through the core library, or as
 * formatted text from git by reference name. The first passes a read error on to its caller, the
 * second turns a failure into an empty string.
 */
#include "Git/Commands/References/GetTagMessageGitCommand.h"

#include "CoreBindings/References/BtTagRecord.h"
#include "Git/Commands/ModuleRun.h"
#include "platform/Stopwatch.h"

using namespace krel;

krel::GitResult<AnnotatedTagDetails> GetTagMessageGitCommand::execute(const GitModule& gitModule, const Sha& tag)
{
    const krel::Stopwatch stopwatch(QStringLiteral("GetTagMessageGitCommand ") + tag.shortHexString());
    // Tag objects live with the shared objects, also for a linked worktree.
    auto details = BtTagRecord::read(gitModule.mainGitDirectory(), tag);
    // Traced before the result is looked at, so failed reads are timed too.
    stopwatch.traceElapsedTime();
    return details;
}

QString GetTagMessageGitCommand::getMessage(const GitModule& gitModule, const QString& tagReference)
{
    const auto response =
        runInModule(gitModule, {QStringLiteral("for-each-ref"),
                                QStringLiteral("--format=%(taggername) %(taggeremail) %(taggerdate)%0a%0a%(contents)"),
                                QStringLiteral("--end-of-options"), tagReference});
    if (!response.ok())
        return {};
    return response.value().stdoutText.trimmed();
}
