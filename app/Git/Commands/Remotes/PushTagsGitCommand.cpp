/*
 * Turns a tag list into one `git push` to the remote and hands the run and its reporting to
 * PushRun.
 */
#include "Git/Commands/Remotes/PushTagsGitCommand.h"

#include "Git/Commands/Remotes/PushRun.h"
#include "Git/Commands/Remotes/RemoteRun.h"

using namespace krel;

krel::GitResult<std::monostate> PushTagsGitCommand::execute(const GitModule& gitModule, const Remote& remote,
                                                            const QList<Tag>& tags,
                                                            const std::shared_ptr<krel::JobMonitor>& monitor)
{
    if (auto refused = remoterun::refuseOptionLike({remote.name()}))
        return *refused;
    // The remote name stands among the options here, which is why one starting with "-" is refused
    // above.
    QStringList args{QStringLiteral("push"), remote.name()};
    for (const Tag& tag : tags)
        args << tag.fullReference();
    args << QStringLiteral("--verbose") << QStringLiteral("--progress");
    // Three tags report "Pushed 3 tags".
    return PushRun{"Pushed " + QString::number(tags.size()) + " tags", PushRun::Failure::wholeOutput}.execute(
        gitModule, args, monitor);
}
