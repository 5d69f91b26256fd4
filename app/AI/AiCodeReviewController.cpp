/*
 * Shows the changes of a range beside an AI review of them and fetches that review in a job. The
 * constructor only builds the widgets; start() must follow to create the browser, resolve the
 * repository and schedule the work. The job runs review(), which leaves its result in a shared
 * Answer, and the completion hands that to finish(), which leads to the rendered page or to an
 * error view on top of it. Each way through finish() ends with the finished signal.
 */
#include "AI/AiCodeReviewController.h"

#include "AI/AiAgentTool.h"
#include "AI/OpenAiService.h"
#include "AI/ReviewBrowser.h"
#include "Accounts/Notifications/RemoteServiceNotificationManager.h"
#include "Commands/CommandSupport.h"
#include "CoreBindings/Text/BtMarkdown.h"
#include "Git/Commands/Revision/Patches/CodeReviewDiff.h"
#include "Git/Diff/RevisionDiffTarget.h"
#include "Git/Remotes/LeanBranching.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositoryData.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "Jobs/Job.h"
#include "Jobs/JobMonitor.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionDetails/RevisionDetailsController.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Widgets/Layout/WindowCloseKeys.h"
#include "Widgets/Layout/WindowFrameAutosave.h"
#include "Widgets/Views/FallbackView.h"
#include "platform/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSplitter>
#include <QVBoxLayout>

// Stands outside the namespace because Q_INIT_RESOURCE declares a function that has to be found in
// the global one.
static void initAiResources()
{
    Q_INIT_RESOURCE(AiResources);
}

namespace krel {

namespace {

const QString aiReviewStyleSheetPath = QStringLiteral(":/AI/md-ai-output.css");

std::optional<QString> readAiReviewStyleSheet()
{
    // The resources have to be registered before the first lookup of the style sheet; the flag
    // keeps this to one time however many review windows are opened.
    static std::once_flag once;
    std::call_once(once, initAiResources);
    QFile file(aiReviewStyleSheetPath);
    if (!file.exists()) {
        logError(QStringLiteral("Failed to find md-ai-output.css in resources"));
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        logError("Failed to read md-ai-output.css from path: " + aiReviewStyleSheetPath);
        return std::nullopt;
    }
    return QString::fromUtf8(file.readAll());
}

// Prefers the name from the repository list. A repository not listed there goes by its last path
// component, so /home/me/work/demo becomes "demo".
QString reviewedRepositoryName(const GitModule& gitModule)
{
    const RepositoryList& list = RepositoryList::shared();
    if (list.repository(gitModule.path()))
        return list.displayName(gitModule.path());
    return QFileInfo(gitModule.path()).fileName();
}

} // namespace

// Members are initialised in the order the class declares them, and revisionDetailsController_
// comes last there because it needs revisionDetailsContainer_ as its parent. Moving it up in the
// header would hand it an uninitialised pointer.
AiCodeReviewController::AiCodeReviewController(RepositoryController* repositoryController, AiCodeReviewTarget target,
                                               std::optional<AiAgent> aiAgent, QWidget* parent)
    : QWidget(parent, Qt::Window), repositoryController_(repositoryController), target_(std::move(target)),
      aiAgent_(aiAgent), titleTextField_(new QLabel(this)), busyIndicator_(new QProgressBar(this)),
      revisionDetailsContainer_(new QWidget(this)), outputContainer_(new QWidget(this)),
      revisionDetailsController_(new RevisionDetailsController(repositoryController, RevisionDetailsControllerMode::aiReview,
                                                              nullptr, revisionDetailsContainer_))
{
    setObjectName(QStringLiteral("AiResultWindow"));
    // Reads the member, since the parameter target has been moved from by now.
    setWindowTitle(windowTitleFor(target_, aiAgent_));
    autosaveWindowFrame(this, QStringLiteral("AiResultWindow"), QSize(1200, 800));
    closeWithKeys(this);
    QFont headline = titleTextField_->font();
    headline.setBold(true);
    titleTextField_->setFont(headline);
    titleTextField_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // An empty range makes Qt draw a moving bar without a percentage, as the length of a review is
    // not known.
    busyIndicator_->setRange(0, 0);
    busyIndicator_->setTextVisible(false);
    busyIndicator_->setFixedSize(16, 16);
    busyIndicator_->hide();

    auto* header = new QHBoxLayout;
    header->addWidget(titleTextField_, 1);
    header->addWidget(busyIndicator_);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(revisionDetailsContainer_);
    split->addWidget(outputContainer_);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    // Half each from the start: by their size hints the changes took nearly all and left the
    // review, still empty then, a column a few letters wide.
    split->setSizes({1, 1});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(split, 1);
    // The error view goes into the same cell, above the page.
    auto* output = new QGridLayout(outputContainer_);
    output->setContentsMargins(1, 1, 1, 1);
    auto* details = new QVBoxLayout(revisionDetailsContainer_);
    details->setContentsMargins(0, 0, 0, 0);
    details->addWidget(revisionDetailsController_);
}

// The text before the suffix is the branch name or the two short ids: a review of branch topic
// without an agent is titled "topic - OpenAI Review". The notification carries this title too, so
// it also serves to find the window again.
QString AiCodeReviewController::windowTitleFor(const AiCodeReviewTarget& target, std::optional<AiAgent> aiAgent)
{
    return target.rangeText() + (aiAgent ? QStringLiteral(" - Claude Review") : QStringLiteral(" - OpenAI Review"));
}

// Each early return below leaves job_ null and schedules nothing. A second call would put another
// browser into the same cell and start another job.
void AiCodeReviewController::start()
{
    const auto styleSheet = readAiReviewStyleSheet();
    if (!styleSheet)
        return;
    webView_ = new ReviewBrowser(outputContainer_);
    // Has to come before setHtml: a QTextDocument applies its default style sheet only to HTML
    // that is set afterwards.
    webView_->document()->setDefaultStyleSheet(*styleSheet);
    // The cast relies on the constructor having given outputContainer_ a QGridLayout; showError
    // relies on the same.
    static_cast<QGridLayout*>(outputContainer_->layout())->addWidget(webView_, 0, 0);

    RepositoryController* controller = repositoryController_;
    // The controller is held through a QPointer and may be gone, so the null test must stay first;
    // the other tests call through it.
    if (!controller || !CommandSupport::hostOf(controller).repositoryDocument() || !controller->document()->jobQueue() || !controller->document()->repositoryData() ||
        !controller->document()->gitModule())
        return;
    // Kept as a member because showUserNotification needs the repository's path after the job has
    // ended.
    gitModule_ = controller->document()->gitModule();
    QString headline;
    if (target_.kind == AiCodeReviewTarget::Kind::branch) {
        const RepositoryDataPtr& data = controller->document()->repositoryData();
        if (!data->references)
            return;
        // A branch review needs both a local main branch and its upstream. If either is missing
        // the method stops here, before the title is set or a job is scheduled.
        const auto main =
            leanbranching::localMainBranch(*data->references, gitModule_->settings().values().leanBranchingMainBranch);
        const auto upstream = main ? leanbranching::upstreamBranch(*data->references, *main) : nullptr;
        if (!upstream)
            return;
        // With branch topic and an upstream named origin/main the title reads "Code review for
        // topic...origin/main".
        headline = target_.branchName + "..." + upstream->name();
    } else {
        headline = target_.rangeText();
    }
    titleTextField_->setText("Code review for " + headline);
    // The end of the range is passed before its start here, the reverse of the order
    // codeReviewDiff gets in review().
    revisionDetailsController_->show(gitModule_, std::make_shared<RevisionDiffTarget::Range>(target_.second, target_.first));
    busyIndicator_->show();

    // The window can be closed while the job runs. The completion tests this pointer and drops the
    // answer if the window is gone.
    QPointer<AiCodeReviewController> self(this);
    // Shared by the two functions below: the work fills it and the completion reads it. The work
    // captures copies and never the window itself, so it can go on after the window is destroyed.
    auto answer = std::make_shared<Answer>();
    job_ = CommandSupport::scheduleJob(
        CommandSupport::hostOf(controller), QStringLiteral("AI Code Review"),
        [target = target_, agent = aiAgent_, module = gitModule_, answer](const std::shared_ptr<JobMonitor>& monitor) {
            *answer = review(target, agent, *module, monitor);
            // A cancelled job keeps its cancelled state rather than being marked as failed. The
            // outcome returned below carries nothing, since the result travels in the answer.
            if (!answer->text.ok() && !monitor->isCanceled())
                monitor->setState(JobMonitorState::failed);
            return CommandSupport::Outcome(std::monostate{});
        },
        [self, answer](SheetHost*, const CommandSupport::Outcome&, const JobMonitor&) {
            if (self)
                self->finish(*answer);
        });
}

AiCodeReviewController::Answer AiCodeReviewController::review(const AiCodeReviewTarget& target,
                                                              std::optional<AiAgent> aiAgent, const GitModule& gitModule,
                                                              const std::shared_ptr<JobMonitor>& monitor)
{
    // The agent reads the changes itself with git in the work tree, so no diff is collected for
    // it. The hosted service sees nothing but the text it is sent.
    if (aiAgent)
        return {AiAgentTool::reviewCode(target, gitModule.path(), monitor), false};
    const auto diff = git::revisions::codeReviewDiff(gitModule, target.first, target.second);
    // A cancel while collecting the diff is not reported as a diff failure, so its error is passed
    // on without the "Cannot get diff" text.
    if (!diff.ok() && diff.error().kind == ResultError::Kind::canceled)
        return {diff.error(), false};
    if (!diff.ok())
        return {ResultError(ResultError::Kind::generic, "Cannot get diff:\n" + diff.error().description()), true};
    const auto text = OpenAiService::make()->reviewCode(diff.value(), *monitor);
    if (!text.ok())
        return {OpenAiService::resultError(text.error()), false};
    return {text.value(), false};
}

void AiCodeReviewController::finish(const Answer& answer)
{
    stopBusyIndicator();
    // A diff that could not be made is shown in the window without a desktop notification, because
    // no review was ever asked for. Errors of the review itself go through showRendered, which
    // does notify.
    if (answer.diffFailed) {
        showError(answer.text.error().description());
        emit finished();
        return;
    }
    if (answer.text.ok())
        showOutput(answer.text.value());
    else
        showRendered(answer.text.error());
}

void AiCodeReviewController::showOutput(const QString& markdown)
{
    // A failed conversion is logged with the raw Markdown, so the answer is not lost, and then
    // travels on as an error page.
    const auto page = BtMarkdown::convert(markdown);
    if (!page.ok())
        logError("Failed to parse output:\n```\n" + markdown + "\n```");
    showRendered(page);
}

void AiCodeReviewController::showRendered(const GitResult<QString>& page)
{
    // webView_ is null until start() has created it, so this may be called on a window that was
    // not started.
    if (page.ok() && webView_)
        webView_->setHtml(page.value());
    else if (!page.ok())
        showError(page.error().description());
    showUserNotification(page.ok());
    emit finished();
}

void AiCodeReviewController::showError(const QString& text)
{
    auto* view = new FallbackView(outputContainer_);
    view->setTitle(QStringLiteral("Error"));
    view->setSubtitle(text);
    view->subtitleLabel()->setTextInteractionFlags(Qt::TextSelectableByMouse);
    static_cast<QGridLayout*>(outputContainer_->layout())->addWidget(view, 0, 0);
    // The page occupies the same grid cell; without raising, the stacking order alone would decide
    // which of the two is seen.
    view->raise();
    view->show();
    errorView_ = view;
}

void AiCodeReviewController::stopBusyIndicator()
{
    busyIndicator_->hide();
}

void AiCodeReviewController::showUserNotification(bool success)
{
    // Without a module there is no repository to name, which is the case until start() has got
    // that far.
    if (!gitModule_)
        return;
    const QString title = success ? QStringLiteral("AI Code Review Completed") : QStringLiteral("AI Code Review Failed");
    // For example "demo: topic" for a branch review in the repository demo.
    const QString body = reviewedRepositoryName(*gitModule_) + ": " + target_.rangeText();
    const QVariantMap userInfo{{QStringLiteral("type"), QStringLiteral("ai-review")},
                               {QStringLiteral("window-title"), windowTitle()}};
    RemoteServiceNotificationManager::shared().desktopNotifications().notify(
        title, body, userInfo, [](std::optional<QString> error) {
            if (error)
                logError("Failed to show notification: " + *error);
        });
}

} // namespace krel
