/*
 * Saves the local changes as a snapshot stash, either through a sheet or directly as a job. Both
 * ways first work out a name for the current position, from the active branch or else the head
 * commit, and both refresh the same data at the end. The direct way gives no message and takes the
 * choice about new files from the preferences.
 */
#include "Commands/Stash/SaveSnapshot.h"

#include "Commands/CommandSupport.h"
#include "Commands/Stash/StashChangesSheet.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Git/Commands/Branches/LocalChangesCheckout.h"
#include "Git/Commands/Stashes/Stashes.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

namespace krel::SaveSnapshot {

namespace {

constexpr Subdomain snapshotBits{Subdomain::revisions, Subdomain::stashes, Subdomain::workingCopy};

} // namespace

// Without an active branch the first seven digits of the head id stand in, so a1b2c3d4e5... gives
// "a1b2c3d". A repository with no commits gives an empty name.
QString branchName(const RepositoryReferences& references)
{
    if (references.activeBranch())
        return references.activeBranch()->name();
    return references.headSha() ? references.headSha()->hexString().left(7) : QString();
}

void execute(SheetHost& host, bool direct)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || !document->repositoryData())
        return;
    // May be null even though the repository data is there; both paths then go on with an empty
    // name.
    const RepositoryReferencesPtr references = document->repositoryData()->references;
    if (!direct) {
        QString headName;
        if (references) {
            const auto& active = references->activeBranch();
            // A null name pointer says that no branch is active, which leaves the head id to build
            // the name from.
            headName = LocalChangesCheckout::sourceNameOf(active ? &active->name() : nullptr, references->headSha());
        }
        CommandSupport::presentSheet(host, new SaveSnapshotController(document->gitModule(), headName),
                                     CommandSupport::showErrorAndRefresh(host, snapshotBits, RefreshSelection::keep(),
                                                                         CommandSupport::always(true)));
        return;
    }
    // Worked out before scheduling, so the job carries a plain string and need not reach into the
    // document.
    const QString branch = references ? branchName(*references) : QString();
    CommandSupport::scheduleJob(
        host, QStringLiteral("Stash snapshot"),
        [module = document->gitModule(), branch](const std::shared_ptr<JobMonitor>& monitor) {
            // Read when the job runs, not when it is scheduled, so a preference changed in between
            // takes effect.
            const bool stageNewFiles = UserDefaults::standard().value(PreferenceKey::saveStashSheetStageNewFiles);
            return git::stashes::saveSnapshot(*module, std::nullopt, stageNewFiles, branch, monitor);
        },
        CommandSupport::showFailureAndRefresh(snapshotBits, RefreshSelection::keep(), true));
}

} // namespace krel::SaveSnapshot
