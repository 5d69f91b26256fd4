#pragma once

#include "Git/Commands/Submodules/Submodules.h"
#include "Git/Refs/GitPoint.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Refs/Tag.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/Subdomain.h"
#include "RepositoryTab/RefreshSelection.h"
#include "GitValues/GitResult.h"
#include "GitValues/ResultError.h"
#include "Jobs/Job.h"
#include "Jobs/JobMonitor.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <memory>
#include <variant>

class QWidget;

namespace krel {

class Job;
class KrelSheetController;
class SheetHost;

// What every repository command does the same way: find the tab it runs in, show a sheet on
// it, run git as a job, and end by marking what changed and refreshing.
namespace CommandSupport {

using Outcome = GitResult<std::monostate>;
using JobWork = std::function<Outcome(const std::shared_ptr<JobMonitor>&)>;
// Runs on the GUI thread once the job has ended; the host is null when the tab went or shows
// another repository.
using JobCompletion = std::function<void(SheetHost* host, const Outcome& outcome, const JobMonitor& monitor)>;

// The tab a repository view is in, for callers that hold the view. For a view in no tab (or
// none) a host without a repository, on which every command does nothing.
SheetHost& hostOf(const QWidget* view);

// What a command does on its tab's document. A tab that shows no repository makes each of
// them do nothing.

// Sets the bits (all replaces the value) and asks the tab's refresh command for a refresh.
void refresh(SheetHost& host, Subdomain bits, RefreshSelection selection, bool dataFirst);

// A foreground job unless told. Nothing is scheduled for a tab without a repository. The job
// holds the tab weakly.
std::shared_ptr<Job> scheduleJob(SheetHost& host, const QString& name, JobWork work, JobCompletion completion,
                                 uint8_t flags = Job::foreground);

// A job as a command makes it, for whoever schedules it: a sheet that waits for it, or nobody.
struct JobRequest {
    QString name;
    JobWork work;
    JobCompletion completion;
    uint8_t flags = Job::foreground;
};
std::shared_ptr<Job> scheduleJob(SheetHost& host, JobRequest request);

// The usual end of a command's job: a failure shown (never one of a cancelled job), then the
// bits and the refresh, whatever the outcome.
JobCompletion showFailureAndRefresh(Subdomain bits, RefreshSelection selection, bool dataFirst);
// `completion`, then `text` said as `announce` does when the job succeeded.
JobCompletion announcingJobSuccess(QString text, JobCompletion completion);

// The submodules the tab's last status says an operation that moves HEAD is to update.
SubmodulesToUpdate submodulesToUpdate(const SheetHost& host);
// Whether the tab's last status has local changes; false before it has one.
bool isWorkingDirectoryDirty(const SheetHost& host);

// Shows the sheet on the tab and runs `completion` once it has ended. Without a repository the
// sheet is dropped, the failure logged, and the completion never runs.
void presentSheet(SheetHost& host, KrelSheetController* sheet, std::function<void(KrelSheetController& sheet)> completion);

// A quick git change run in order off the GUI thread (see runInOrder); then its failure is
// shown and the view refreshed with `bits`, keeping the selection.
void runGitInOrder(SheetHost& host, std::function<Outcome()> work, Subdomain bits, std::function<bool()> dataFirst);

// The submodules brought to the commits the moved HEAD records, with the monitor telling so;
// nothing to do for none.
Outcome updateSubmodules(const GitModule& gitModule, const SubmodulesToUpdate& submodules,
                         const std::shared_ptr<JobMonitor>& monitor, double progress = 0);

// The confirmation alert of a command that throws work away, as a sheet on the tab: `onConfirm`
// runs only when the first button is chosen.
void confirm(SheetHost& host, const QString& objectName, const QString& message, const QString& informativeText,
             const QString& confirmTitle, std::function<void()> onConfirm);

// Replaces the clipboard's contents with plain text.
void copyText(const QString& text);

// Shows `reason` as the failure of the command.
void explain(SheetHost& host, const QString& reason);

// Has a screen reader say what a command did, where the tab's keys are.
void announce(SheetHost& host, const QString& text);
// `completion`, then `text` said as `announce` does when the sheet's work succeeded.
std::function<void(KrelSheetController&)> announcingSuccess(SheetHost& host, QString text,
                                                            std::function<void(KrelSheetController&)> completion);
// The same with the text made from the ended sheet; an empty text says nothing.
std::function<void(KrelSheetController&)> announcingSuccess(SheetHost& host,
                                                            std::function<QString(KrelSheetController&)> text,
                                                            std::function<void(KrelSheetController&)> completion);

// A completion that shows an error result and refreshes nothing.
std::function<void(KrelSheetController&)> showError(SheetHost& host);

// The usual sheet completion: an error result shown, then the bits and the refresh, also after
// Cancel. `dataFirst` is read when the sheet ends.
std::function<void(KrelSheetController&)> showErrorAndRefresh(SheetHost& host, Subdomain bits,
                                                              RefreshSelection selection,
                                                              std::function<bool()> dataFirst);
// Data first unless the commit view is in front.
std::function<bool()> dataFirstWhileListShown(SheetHost& host);
std::function<bool()> always(bool dataFirst);

// Shows a window of its own that lives beside the tab's window and closes with it, or when the
// tab moves on to another repository; nothing for no window.
void showBesideTab(SheetHost& host, QWidget* window);
// Closes `window` with the repository the tab shows now (see showBesideTab); a window of no tab
// is left alone.
void keepWithTabRepository(SheetHost& host, QWidget* window);

// Runs the task on the one thread that takes work which answers at once from the user's point
// of view (a configuration change, reading the remotes), in the order asked.
void enqueueInOrder(std::function<void()> task);

// `work` off the GUI thread in the order asked; each answer goes to `deliver` on the GUI thread
// in the same order.
template <class T>
void runInOrder(std::function<T()> work, std::function<void(T)> deliver)
{
    enqueueInOrder([work = std::move(work), deliver = std::move(deliver)] {
        auto value = std::make_shared<T>(work());
        QMetaObject::invokeMethod(
            qApp, [deliver, value] { deliver(std::move(*value)); }, Qt::QueuedConnection);
    });
}

} // namespace CommandSupport

} // namespace krel
