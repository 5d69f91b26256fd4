/*
 * Runs a command's work as a job, a sheet or an ordered task, and brings the outcome back to the
 * tab on the GUI thread. Meanwhile the tab is held through a WeakSheetHost and looked up again
 * when the work ends, so that ending must expect it to be gone. Endings that update the view meet
 * in refresh, which marks the changed subdomains before asking for the reload, then does the same
 * for other open tabs of the repository. The last part places and shows windows beside the tab.
 */
#include "Commands/CommandSupport.h"

#include "Commands/CommandWindowHost.h"
#include "Commands/ReferenceChangesSaid.h"
#include "Jobs/CredentialRedactor.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Jobs/WorkerTasks.h"
#include "RepositoryTab/RefreshRepositoryCommand.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/KrelSheetController.h"
#include "Sheets/Confirmation.h"
#include "Sheets/Tabs/OpenTabs.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"
#include "Widgets/Accessibility/AccessibleRoles.h"
#include "platform/Log.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QWidget>

#include <algorithm>

using namespace krel;

namespace krel::CommandSupport {

namespace {

// Stands in where a view has no tab. Its null document makes refresh, scheduleJob and presentSheet
// return early, so callers of hostOf need no null check.
class NoTab final : public SheetHost {
public:
    const std::shared_ptr<JobQueue>& jobQueue() const override { return jobQueue_; }
    const GitModulePtr& gitModule() const override { return gitModule_; }
    RepositoryDocument* repositoryDocument() const override { return nullptr; }
    void showNewRepository(const QString&, const GitModulePtr&) override {}
    void refreshContent(bool) override {}
    void showErrorSheet(const ResultError&) override {}
    QWidget* sheetParent() override { return nullptr; }
    bool isCommitViewHidden() const override { return true; }
    void showCommitView(bool) override {}
    QWidget* commitView() const override { return nullptr; }
    void showInDetails(std::shared_ptr<const RevisionDiffTarget>) override {}

private:
    // Stays null, but has to be a member because the getter returns a reference, which needs an
    // object that outlives the call.
    const std::shared_ptr<JobQueue> jobQueue_;
    const GitModulePtr gitModule_;
};

} // namespace

SheetHost& hostOf(const QWidget* view)
{
    if (SheetHost* host = view ? SheetHost::of(view) : nullptr)
        return *host;
    // One instance serves every failed lookup. It has no state that changes, and being static it
    // outlives the reference given out.
    static NoTab noTab;
    return noTab;
}

namespace {

// The activity window reads how a job ended from its monitor: work that failed before git ran,
// or whose git run kept its errors from the monitor, says so there too, with the reason.
void recordFailure(JobMonitor& monitor, const Outcome& outcome)
{
    // An error marked as an answer is not recorded as a failure, and a monitor already canceled
    // keeps that state.
    if (outcome.ok() || outcome.error().isAnswer || monitor.isCanceled())
        return;
    // Here the cancellation is known only from the outcome, so it is passed on to the monitor.
    if (outcome.error().kind == ResultError::Kind::canceled) {
        monitor.setState(JobMonitorState::canceled);
        return;
    }
    // Redacted before it is compared and appended, so credentials the redactor recognises stay out
    // of the output. The contains check keeps a message that git's run already wrote from
    // appearing twice.
    const QString reason = CredentialRedactor::redact(outcome.error().description()).trimmed();
    if (!reason.isEmpty() && !monitor.output().contains(reason))
        monitor.appendOutput(reason + u'\n');
    if (monitor.state() != JobMonitorState::failed)
        monitor.fail(QStringLiteral("failed"));
}

} // namespace

JobCompletion showFailureAndRefresh(Subdomain bits, RefreshSelection selection, bool dataFirst)
{
    // Captures by value because it runs after the command has returned. A canceled job shows no
    // error but still refreshes, as it may have changed something before it stopped.
    return [bits, selection, dataFirst](SheetHost* host, const Outcome& outcome, const JobMonitor& monitor) {
        if (!host || !host->repositoryDocument())
            return;
        if (!outcome.ok() && !monitor.isCanceled())
            host->repositoryDocument()->showError(outcome.error());
        refresh(*host, bits, selection, dataFirst);
    };
}

JobCompletion announcingJobSuccess(QString text, JobCompletion completion)
{
    return [text = std::move(text), completion = std::move(completion)](SheetHost* host, const Outcome& outcome,
                                                                         const JobMonitor& monitor) {
        // The wrapped completion runs whatever the outcome and is given the host even when that is
        // null; only the announcement depends on success.
        completion(host, outcome, monitor);
        if (host && outcome.ok() && !monitor.isCanceled())
            announce(*host, text);
    };
}

Outcome updateSubmodules(const GitModule& gitModule, const SubmodulesToUpdate& submodules,
                         const std::shared_ptr<JobMonitor>& monitor, double progress)
{
    // Counts as success and leaves the monitor alone, so its current text and progress stay.
    if (submodules.submodules.empty())
        return std::monostate{};
    monitor->update(progress, QStringLiteral("Updating submodules…"), JobMonitorState::inProgress);
    return git::submodules::updateAfterOperation(gitModule, submodules, monitor);
}

void copyText(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    // The clipboard takes ownership of the data, so it must not be deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

std::function<bool()> always(bool dataFirst)
{
    return [dataFirst] { return dataFirst; };
}

namespace {

void invalidate(RepositoryDocument& document, Subdomain bits)
{
    // Smaller sets add to the bits already marked, so those of an earlier change are not lost:
    // references followed by worktrees leaves both set.
    if (bits == Subdomain(Subdomain::all))
        document.invalidatedSubdomains = bits;
    else
        document.invalidatedSubdomains.insert(bits);
}

} // namespace

void refresh(SheetHost& host, Subdomain bits, RefreshSelection selection, bool dataFirst)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document)
        return;
    if (bits.intersects(Subdomain{Subdomain::references, Subdomain::worktrees}))
        sayReferenceChanges(*document, host.sheetParent());
    // Marked before the refresh is asked for, so that the bits are in place when it starts.
    invalidate(*document, bits);
    document->refresh(std::move(selection), dataFirst);
    // What a command changed shows at once in every other tab of the repository (another window,
    // a linked worktree), not only once that tab's window is next focused.
    const GitModulePtr& module = document->gitModule();
    if (!module)
        return;
    for (SheetHost* other : OpenTabs::all()) {
        RepositoryDocument* twin = other ? other->repositoryDocument() : nullptr;
        // A linked worktree has a git directory of its own but shares the main one, so this
        // comparison finds worktrees as well as a second tab on the same folder.
        if (!twin || twin == document || !twin->gitModule() ||
            twin->gitModule()->mainGitDirectory() != module->mainGitDirectory())
            continue;
        invalidate(*twin, bits);
        // The selection passed in is meant for the command's own tab; the others keep theirs.
        twin->refresh(RefreshSelection::keep(), dataFirst);
    }
}

std::shared_ptr<Job> scheduleJob(SheetHost& host, const QString& name, JobWork work, JobCompletion completion,
                                 uint8_t flags)
{
    // Neither the work nor the completion runs in this case, and the caller gets null in place of
    // a job.
    if (!host.repositoryDocument() || !host.jobQueue())
        return nullptr;
    // The tab can close while the job runs, so a plain reference could dangle. The weak one is
    // resolved inside the queued call below, on the GUI thread.
    WeakSheetHost target(host);
    auto job = std::make_shared<Job>(
        name, flags,
        [name, work = std::move(work), completion = std::move(completion), target](const std::shared_ptr<JobMonitor>& monitor) {
            // Shared with the queued call, which may run after this function has returned.
            auto outcome = std::make_shared<Outcome>(work(monitor));
            // Its error may show over another tab: it says which work failed, and so which remote.
            if (!outcome->ok() && outcome->error().work.isEmpty())
                outcome->error().work = CredentialRedactor::redact(name);
            // Comes before the completion is queued, so that the completion reads a monitor whose
            // state is already settled.
            recordFailure(*monitor, *outcome);
            // Queued to the application object, which lives on the GUI thread; the job does not
            // wait for the completion to run.
            QMetaObject::invokeMethod(
                qApp, [completion, target, outcome, monitor] { completion(target.get(), *outcome, *monitor); },
                Qt::QueuedConnection);
        });
    host.jobQueue()->schedule(job);
    return job;
}

std::shared_ptr<Job> scheduleJob(SheetHost& host, JobRequest request)
{
    return scheduleJob(host, request.name, std::move(request.work), std::move(request.completion), request.flags);
}

SubmodulesToUpdate submodulesToUpdate(const SheetHost& host)
{
    SubmodulesToUpdate list;
    if (const RepositoryDocument* document = host.repositoryDocument()) {
        // Copies what an update needs out of the document, so a job can use the list without
        // reaching back into the tab.
        for (const auto& entry : document->submodulesToUpdateOnCheckout())
            list.submodules.push_back({entry.submodule.path, entry.submodule.isActive, entry.hasChanges});
    }
    return list;
}

bool isWorkingDirectoryDirty(const SheetHost& host)
{
    const RepositoryDocument* document = host.repositoryDocument();
    return document && document->repositoryStatus() && document->repositoryStatus()->workingDirectoryIsDirty();
}

void presentSheet(SheetHost& host, KrelSheetController* sheet, std::function<void(KrelSheetController& sheet)> completion)
{
    QWidget* tab = host.repositoryDocument() ? host.sheetParent() : nullptr;
    if (!tab) {
        logError(QStringLiteral("Cannot open sheet because parent controller doesn't have window"));
        // The sheet is taken over even when it cannot be shown, so callers must not use the
        // pointer afterwards.
        delete sheet;
        return;
    }
    // Connected before the sheet is shown, so an early end is not missed. With the tab as context,
    // Qt drops the connection when that widget is destroyed.
    QObject::connect(sheet, &KrelSheetController::sheetEnded, tab,
                     [completion = std::move(completion)](KrelSheetController* ended) { completion(*ended); });
    sheet->showSheet(tab);
}

void runGitInOrder(SheetHost& host, std::function<Outcome()> work, Subdomain bits, std::function<bool()> dataFirst)
{
    WeakSheetHost target(host);
    // The choice of data first is asked only here, so it reflects the tab as it is once the work
    // has ended. If the tab has gone by then, the work is done but nothing is shown.
    runInOrder<Outcome>(std::move(work), [target, bits, dataFirst](Outcome outcome) {
        SheetHost* host = target.get();
        if (!host)
            return;
        if (!outcome.ok())
            host->repositoryDocument()->showError(outcome.error());
        refresh(*host, bits, RefreshSelection::keep(), dataFirst());
    });
}

void confirm(SheetHost& host, const QString& objectName, const QString& message, const QString& informativeText,
             const QString& confirmTitle, std::function<void()> onConfirm)
{
    Confirmation::ask(host.sheetParent(), objectName, message, informativeText, confirmTitle, std::move(onConfirm));
}

void explain(SheetHost& host, const QString& reason)
{
    if (RepositoryDocument* document = host.repositoryDocument())
        document->showError(ResultError(ResultError::Kind::generic, reason));
}

void announce(SheetHost& host, const QString& text)
{
    accessibility::announce(host.sheetParent(), text);
}

std::function<void(KrelSheetController&)> announcingSuccess(SheetHost& host, QString text,
                                                            std::function<void(KrelSheetController&)> completion)
{
    // Wraps the fixed text in a function so that both overloads share one path; a lambda does not
    // convert to QString, so this call picks the other overload.
    return announcingSuccess(
        host, [text](KrelSheetController&) { return text; }, std::move(completion));
}

std::function<void(KrelSheetController&)> announcingSuccess(SheetHost& host,
                                                            std::function<QString(KrelSheetController&)> text,
                                                            std::function<void(KrelSheetController&)> completion)
{
    return [target = WeakSheetHost(host), text, completion](KrelSheetController& sheet) {
        completion(sheet);
        // Looked up after the completion has run, in case the tab went away during it.
        SheetHost* host = target.get();
        if (!host || sheet.result.kind() != KrelSheetResult::Kind::success)
            return;
        if (const QString said = text(sheet); !said.isEmpty())
            announce(*host, said);
    };
}

std::function<void(KrelSheetController&)> showErrorAndRefresh(SheetHost& host, Subdomain bits,
                                                              RefreshSelection selection,
                                                              std::function<bool()> dataFirst)
{
    return [target = WeakSheetHost(host), bits, selection, dataFirst](KrelSheetController& sheet) {
        SheetHost* host = target.get();
        if (!host)
            return;
        // Even a result of kind error may carry no error, so both are checked before it is
        // dereferenced.
        if (sheet.result.kind() == KrelSheetResult::Kind::error && sheet.result.error())
            host->repositoryDocument()->showError(*sheet.result.error());
        refresh(*host, bits, selection, dataFirst());
    };
}

std::function<void(KrelSheetController&)> showError(SheetHost& host)
{
    return [target = WeakSheetHost(host)](KrelSheetController& sheet) {
        SheetHost* host = target.get();
        if (host && sheet.result.kind() == KrelSheetResult::Kind::error && sheet.result.error())
            host->repositoryDocument()->showError(*sheet.result.error());
    };
}

std::function<bool()> dataFirstWhileListShown(SheetHost& host)
{
    // Looks the tab up at each call, so the answer follows the view as it changes; a tab that has
    // gone gives false.
    return [target = WeakSheetHost(host)] {
        SheetHost* host = target.get();
        return host && host->isCommitViewHidden();
    };
}

namespace {

// A window keeps the place it was given (its saved frame, or one on its screen); one given none
// opens centred over the tab's window, on its screen. Where another window of the tab's is
// already, it steps down and right until none covers it exactly, back to the top left where the
// screen ends.
void placeBesideOthers(QWidget* parent, QWidget* window)
{
    // Without a parent there is no screen to measure, and the window stays where it is.
    QScreen* screen = parent ? parent->window()->screen() : nullptr;
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    if (!window->testAttribute(Qt::WA_Moved)) {
        // Bounding the size first keeps the upper limit of each clamp below from falling under the
        // lower one, which std::clamp does not allow.
        QRect centred(QPoint(), window->size().boundedTo(available.size()));
        centred.moveCenter(parent->window()->geometry().center());
        // QRect's right edge is left plus width minus one, hence the added 1. On a screen from 0
        // to 1919, a window 800 wide can start at 1120 at most: centred on 1800 it would start at
        // 1400 and is moved back to 1120.
        centred.moveLeft(std::clamp(centred.left(), available.left(), available.right() + 1 - centred.width()));
        centred.moveTop(std::clamp(centred.top(), available.top(), available.bottom() + 1 - centred.height()));
        window->setGeometry(centred);
    }
    // Looks only at visible windows with the same parent and compares just the top left corner, so
    // windows that merely overlap do not count.
    const auto taken = [parent, window](QPoint point) {
        for (QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != window && other->isWindow() && other->isVisible() && other->geometry().topLeft() == point)
                return true;
        return false;
    };
    constexpr int step = 28;
    // Client areas: a window not shown yet has no frame to measure.
    QPoint place = window->geometry().topLeft();
    // The limit ends the search when a crowded screen keeps leading back to taken corners.
    for (int tries = 0; tries < 64 && taken(place); ++tries) {
        place += QPoint(step, step);
        // On a screen from 0 to 1919, a window 800 wide stepping from 1100 to 1128 would reach
        // 1928, so it restarts at the top left, where the loop tests again.
        if (place.x() + window->width() > available.right() || place.y() + window->height() > available.bottom())
            place = available.topLeft();
    }
    if (place != window->geometry().topLeft())
        window->setGeometry(QRect(place, window->size()));
}

} // namespace

void showBesideTab(SheetHost& host, QWidget* window)
{
    if (!window)
        return;
    QWidget* parent = host.sheetParent();
    // The flag keeps it a separate window although the parent owns it and destroys it. Changing
    // the parent hides a widget, so show has to come later.
    window->setParent(parent, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    placeBesideOthers(parent, window);
    keepWithTabRepository(host, window);
    window->show();
    // Asked for, so it comes in front with the keys even when the window manager gives them back
    // to the main window as a closing palette goes.
    window->raise();
    window->activateWindow();
}

void keepWithTabRepository(SheetHost& host, QWidget* window)
{
    // For any other kind of host the cast gives null and the window is not registered.
    if (auto* tab = dynamic_cast<CommandWindowHost*>(&host))
        tab->addSubWindowController(window);
}

// One queue serves all callers, so tasks from different tabs also run one after another, and a
// slow one delays those behind it. The answers of runInOrder keep this order because each is
// queued to the GUI thread as its work ends.
void enqueueInOrder(std::function<void()> task)
{
    // Never destroyed: a task may still run when static objects go.
    static auto* inOrder = new WorkerTasks(/*inOrder*/ true);
    inOrder->start(std::move(task));
}

} // namespace krel::CommandSupport
