#pragma once

#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositorySettings.h"
#include "Jobs/OffInterface.h"

#include <QString>

#include <functional>
#include <optional>

namespace krel {

// The commit message the user typed, kept off the interface thread one save at a time in the
// order asked, so that a later save never lands before an earlier one.
namespace DraftSaves {

// Into the operation's message file, else the repository's draft (RepositorySettings::saveDraftMessage).
void keepMessage(GitModulePtr module, QString message);
// The message typed while amending; none forgets it.
void keepAmend(GitModulePtr module, std::optional<RepositorySettings::AmendDraft> draft);
// Runs `task` behind the saves asked so far, on the same lane.
void afterSaves(std::function<void()> task);
// Blocks until every save asked has been written: before git reads a message file. At once on
// the lane itself; on the GUI thread a wait of the interface (GuiThreadWait).
void waitUntilWritten();
// The same as the process ends, its windows closed: nothing is left to paint or answer.
void finishBeforeExit();

// What the saves asked for a repository, and not all written yet, leave in its settings. A first
// read of the settings (GitModule::settings) lays it over the file instead of waiting for
// the lane, so another window's typed message is not lost; taken before the file is read, so a
// save landing in between is seen either way. Nothing on the lane, where the earlier saves landed.
struct PendingDrafts {
    std::optional<QString> message;
    std::optional<std::optional<RepositorySettings::AmendDraft>> amend;

    // A message typed during an operation goes to its message file, not the settings.
    void layOver(RepositorySettings::Values& values, const QString& gitDirectory) const;
};
PendingDrafts pendingDrafts(const QString& gitDirectory);

// Like runOffInterface, but `work` sees every save asked before it: a draft read back to be shown.
template <class Work, class Deliver>
void readAfterSaves(QObject* context, Work work, Deliver deliver)
{
    afterSaves([context = QPointer<QObject>(context), work = std::move(work), deliver = std::move(deliver)]() mutable {
        postToInterface(context, [deliver = std::move(deliver), answer = work()]() mutable { deliver(answer); });
    });
}

} // namespace DraftSaves

} // namespace krel
