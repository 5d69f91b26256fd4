#include "Commands/CommandSupport.h"

#include "Sheets/LossConfirmation.h"
#include "RepositoryTab/RefreshRepositoryCommand.h"
#include "RepositoryTab/RepositoryController.h"
#include "Sheets/KrelSheetController.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Widgets/Accessibility/AccessibleRoles.h"
#include "Jobs/CredentialRedactor.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Jobs/WorkerTasks.h"
#include "platform/Log.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>
#include <QMimeData>

using namespace krel;

namespace krel::CommandSupport {

QWidget* tabOf(const RepositoryController* controller)
{
    if (!controller)
        return nullptr;
    return dynamic_cast<QWidget*>(SheetHost::of(controller));
}

void showBesideTab(QWidget* tab, QWidget* window)
{
    if (!window)
        return;
    window->setParent(tab, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

void refresh(RepositoryController* controller, Subdomain bits, RefreshSelection selection, bool dataFirst)
{
    if (bits == Subdomain(Subdomain::all))
        controller->document()->invalidatedSubdomains = bits;
    else
        controller->document()->invalidatedSubdomains.insert(bits);
    controller->document()->refresh(std::move(selection), dataFirst);
}

namespace {

// The activity window reads how a job ended from its monitor: work that failed before git ran,
// or whose git run kept its errors from the monitor, says so there too, with the reason.
void recordFailure(JobMonitor& monitor, const Outcome& outcome)
{
    if (outcome.ok() || monitor.isCanceled())
        return;
    if (outcome.error().kind == ResultError::Kind::canceled) {
        monitor.setState(JobMonitorState::canceled);
        return;
    }
    const QString reason = CredentialRedactor::redact(outcome.error().description()).trimmed();
    if (!reason.isEmpty() && !monitor.output().contains(reason))
        monitor.appendOutput(reason + u'\n');
    if (monitor.state() != JobMonitorState::failed)
        monitor.fail(QStringLiteral("failed"));
}

} // namespace

std::shared_ptr<Job> scheduleJob(RepositoryController* controller, const QString& name, JobWork work,
                                 JobCompletion completion, uint8_t flags)
{
    if (!tabOf(controller) || !controller->document()->jobQueue())
        return nullptr;
    QPointer<RepositoryController> target(controller);
    auto job = std::make_shared<Job>(
        name, flags,
        [work = std::move(work), completion = std::move(completion), target](const std::shared_ptr<JobMonitor>& monitor) {
            auto outcome = std::make_shared<Outcome>(work(monitor));
            recordFailure(*monitor, *outcome);
            QMetaObject::invokeMethod(
                qApp, [completion, target, outcome, monitor] { completion(target.data(), *outcome, *monitor); },
                Qt::QueuedConnection);
        });
    controller->document()->jobQueue()->schedule(job);
    return job;
}

JobCompletion showFailureAndRefresh(Subdomain bits, RefreshSelection selection, bool dataFirst)
{
    return [bits, selection, dataFirst](RepositoryController* controller, const Outcome& outcome,
                                        const JobMonitor& monitor) {
        if (!controller)
            return;
        if (!outcome.ok() && !monitor.isCanceled())
            controller->document()->showError(outcome.error());
        refresh(controller, bits, selection, dataFirst);
    };
}

SubmodulesToUpdate submodulesToUpdate(const RepositoryController& controller)
{
    SubmodulesToUpdate list;
    for (const auto& entry : controller.document()->submodulesToUpdateOnCheckout())
        list.submodules.push_back({entry.submodule.path, entry.submodule.isActive, entry.hasChanges});
    return list;
}

bool isWorkingDirectoryDirty(const RepositoryController& controller)
{
    return controller.document()->repositoryStatus() && controller.document()->repositoryStatus()->workingDirectoryIsDirty();
}

void presentSheet(RepositoryController* controller, KrelSheetController* sheet,
                  std::function<void(KrelSheetController& sheet)> completion)
{
    QWidget* tab = tabOf(controller);
    if (!tab) {
        logError(QStringLiteral("Cannot open sheet because parent controller doesn't have window"));
        delete sheet;
        return;
    }
    QObject::connect(sheet, &KrelSheetController::sheetEnded, tab,
                     [completion = std::move(completion)](KrelSheetController* ended) { completion(*ended); });
    sheet->showSheet(tab);
}

void runGitInOrder(RepositoryController* controller, std::function<Outcome()> work, Subdomain bits,
                   std::function<bool()> dataFirst)
{
    QPointer<RepositoryController> target(controller);
    runInOrder<Outcome>(std::move(work), [target, bits, dataFirst](Outcome outcome) {
        if (!target)
            return;
        if (!outcome.ok())
            target->document()->showError(outcome.error());
        refresh(target, bits, RefreshSelection::keep(), dataFirst());
    });
}

Outcome updateSubmodules(const GitModule& gitModule, const SubmodulesToUpdate& submodules,
                         const std::shared_ptr<JobMonitor>& monitor, double progress)
{
    if (submodules.submodules.empty())
        return std::monostate{};
    monitor->update(progress, QStringLiteral("Updating submodules…"), JobMonitorState::inProgress);
    return git::submodules::updateAfterOperation(gitModule, submodules, monitor);
}

void confirm(RepositoryController* controller, const QString& objectName, const QString& message,
             const QString& informativeText, const QString& confirmTitle, std::function<void()> onConfirm)
{
    LossConfirmation::ask(tabOf(controller), objectName, message, informativeText, confirmTitle, std::move(onConfirm));
}

void copyText(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
}

void explain(RepositoryController* controller, const QString& reason)
{
    if (controller)
        controller->document()->showError(ResultError(ResultError::Kind::generic, reason));
}

void announce(RepositoryController* controller, const QString& text)
{
    if (controller)
        accessibility::announce(controller, text);
}

std::function<void(KrelSheetController&)> announcingSuccess(QPointer<RepositoryController> controller, QString text,
                                                            std::function<void(KrelSheetController&)> completion)
{
    return announcingSuccess(
        std::move(controller), [text](KrelSheetController&) { return text; }, std::move(completion));
}

std::function<void(KrelSheetController&)> announcingSuccess(QPointer<RepositoryController> controller,
                                                            std::function<QString(KrelSheetController&)> text,
                                                            std::function<void(KrelSheetController&)> completion)
{
    return [controller, text, completion](KrelSheetController& sheet) {
        completion(sheet);
        if (sheet.result.kind() != KrelSheetResult::Kind::success)
            return;
        if (const QString said = text(sheet); !said.isEmpty())
            announce(controller, said);
    };
}

std::function<void(KrelSheetController&)> showErrorAndRefresh(QPointer<RepositoryController> controller,
                                                              Subdomain bits, RefreshSelection selection,
                                                              std::function<bool()> dataFirst)
{
    return [controller, bits, selection, dataFirst](KrelSheetController& sheet) {
        if (!controller)
            return;
        if (sheet.result.kind() == KrelSheetResult::Kind::error && sheet.result.error())
            controller->document()->showError(*sheet.result.error());
        refresh(controller, bits, selection, dataFirst());
    };
}

std::function<void(KrelSheetController&)> showError(QPointer<RepositoryController> controller)
{
    return [controller](KrelSheetController& sheet) {
        if (controller && sheet.result.kind() == KrelSheetResult::Kind::error && sheet.result.error())
            controller->document()->showError(*sheet.result.error());
    };
}

std::function<bool()> dataFirstWhileListShown(QPointer<RepositoryController> controller)
{
    return [controller] { return controller && controller->isCommitViewHidden(); };
}

std::function<bool()> always(bool dataFirst)
{
    return [dataFirst] { return dataFirst; };
}

void enqueueInOrder(std::function<void()> task)
{
    // Never destroyed: a task may still run when static objects go.
    static auto* inOrder = new WorkerTasks(/*inOrder*/ true);
    inOrder->start(std::move(task));
}

} // namespace krel::CommandSupport
