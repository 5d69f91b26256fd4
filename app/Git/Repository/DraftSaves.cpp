#include "Git/Repository/DraftSaves.h"

#include "Jobs/WorkerTasks.h"

namespace krel::DraftSaves {

namespace {

WorkerTasks& lane()
{
    // Never destroyed: a save may still run when static objects go.
    static auto* saves = new WorkerTasks(/*inOrder*/ true);
    return *saves;
}

// Set while a save runs: what it reads was written by the saves before it.
bool& onLane()
{
    thread_local bool value = false;
    return value;
}

} // namespace

void keepMessage(GitModulePtr module, QString message)
{
    if (!module)
        return;
    afterSaves([module = std::move(module), message = std::move(message)] {
        RepositorySettings::saveDraftMessage(*module, message);
    });
}

void keepAmend(GitModulePtr module, std::optional<RepositorySettings::AmendDraft> draft)
{
    if (!module)
        return;
    afterSaves([module = std::move(module), draft = std::move(draft)] { RepositorySettings::saveAmendDraft(*module, draft); });
}

void afterSaves(std::function<void()> task)
{
    lane().start([task = std::move(task)] {
        onLane() = true;
        task();
        onLane() = false;
    });
}

void waitUntilWritten()
{
    if (!onLane())
        lane().waitForDone();
}

} // namespace krel::DraftSaves
