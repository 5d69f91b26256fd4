/*
 * Writes draft messages on one ordered lane and remembers, per git directory, the latest drafts
 * asked for until the last of their saves has run. keepMessage and keepAmend record the draft,
 * then queue the write, which counts itself off through written. Readers either wait for the lane
 * or lay pendingDrafts over the settings they read.
 */
#include "Git/Repository/DraftSaves.h"

#include "Git/Repository/PreparedCommitMessage.h"
#include "Jobs/WorkerTasks.h"
#include "platform/GuiThreadWait.h"

#include <map>
#include <mutex>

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

struct InFlight {
    PendingDrafts drafts; // the last asked of each
    int saves = 0;
};

std::mutex& inFlightMutex()
{
    // Never destroyed, like the lane, whose late saves still lock it.
    static auto* mutex = new std::mutex;
    return *mutex;
}

// By git directory, while any of its saves is queued or running.
std::map<QString, InFlight>& inFlight()
{
    static auto* byGitDirectory = new std::map<QString, InFlight>;
    return *byGitDirectory;
}

void asked(const QString& gitDirectory, const std::function<void(PendingDrafts&)>& change)
{
    std::lock_guard lock(inFlightMutex());
    InFlight& entry = inFlight()[gitDirectory];
    change(entry.drafts);
    ++entry.saves;
}

void written(const QString& gitDirectory)
{
    std::lock_guard lock(inFlightMutex());
    const auto entry = inFlight().find(gitDirectory);
    // Two quick saves count 2, 1, 0: the entry outlives the first because it already holds the
    // second's text.
    if (entry != inFlight().end() && --entry->second.saves == 0)
        inFlight().erase(entry);
}

} // namespace

void keepMessage(GitModulePtr module, QString message)
{
    if (!module)
        return;
    // Recorded before it is queued: otherwise the save could finish first, find nothing to count
    // off, and leave the entry behind for good.
    asked(module->gitDirectory(), [&](PendingDrafts& drafts) { drafts.message = message; });
    afterSaves([module = std::move(module), message = std::move(message)] {
        RepositorySettings::saveDraftMessage(*module, message);
        written(module->gitDirectory());
    });
}

void keepAmend(GitModulePtr module, std::optional<RepositorySettings::AmendDraft> draft)
{
    if (!module)
        return;
    asked(module->gitDirectory(), [&](PendingDrafts& drafts) { drafts.amend = draft; });
    afterSaves([module = std::move(module), draft = std::move(draft)] {
        RepositorySettings::saveAmendDraft(*module, draft);
        written(module->gitDirectory());
    });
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
    // A task on the lane that waited for the lane would wait for itself.
    if (onLane() || lane().isIdle())
        return;
    const auto wait = GuiThreadWait::onDisk(QStringLiteral("the draft saves"));
    lane().waitForDone();
}

void finishBeforeExit()
{
    lane().waitForDone();
}

PendingDrafts pendingDrafts(const QString& gitDirectory)
{
    if (onLane())
        return {};
    std::lock_guard lock(inFlightMutex());
    const auto entry = inFlight().find(gitDirectory);
    return entry == inFlight().end() ? PendingDrafts() : entry->second.drafts;
}

void PendingDrafts::layOver(RepositorySettings::Values& values, const QString& gitDirectory) const
{
    if (message && !preparedmessage::operationMessageFile(gitDirectory))
        values.draftMessage = *message;
    // The outer optional says whether a save was asked for; an empty inner one is a request to
    // forget, and it clears the value.
    if (amend)
        values.amendDraft = *amend;
}

} // namespace krel::DraftSaves
