/*
 * Reads an annotated tag in two ways: tagDetails takes the tag object from the core library by id
 * and traces the time, and tagMessage has git format a reference's text.
 */
#include "Git/Commands/References/TagDetails.h"

#include "CoreBindings/References/BtTagRecord.h"
#include "Git/Repository/ModuleRun.h"
#include "platform/Stopwatch.h"

namespace krel::git::references {

GitResult<AnnotatedTagDetails> tagDetails(const GitModule& gitModule, const Sha& tag)
{
    const Stopwatch stopwatch(QStringLiteral("Tag details ") + tag.shortHexString());
    // Tag objects live with the shared objects, also for a linked worktree.
    auto details = BtTagRecord::read(gitModule.mainGitDirectory(), tag);
    stopwatch.traceElapsedTime();
    return details;
}

QString tagMessage(const GitModule& gitModule, const QString& tagReference)
{
    // --end-of-options keeps a name starting with a dash from being read as an option; each %0a is
    // a line break.
    const auto response =
        runInModule(gitModule, {QStringLiteral("for-each-ref"),
                                QStringLiteral("--format=%(taggername) %(taggeremail) %(taggerdate)%0a%0a%(contents)"),
                                QStringLiteral("--end-of-options"), tagReference});
    if (!response.ok())
        return {};
    return response.value().stdoutText.trimmed();
}

} // namespace krel::git::references
