/*
 * Shows a failed operation, a stop on conflicts or a bisect result in a sheet, with at most one
 * repair button. The constructor builds the text; the first show chooses the repair, after a
 * search for hooks when a commit failed for a reason other than a missing identity. The click
 * dispatches on the same error kind, so repairTitle, canRepair and firstButtonClicked have to stay
 * in step. Repairs that run git go through runRepairWork, which queues a job and ends the sheet on
 * the main thread; the others act directly or call back into the tab's ErrorRepairs.
 */
#include "Sheets/ErrorWindowController.h"

#include "Sheets/Confirmation.h"

#include "Git/Commands/Bisect/Bisect.h"
#include "Git/Commands/Commit/Commit.h"
#include "Git/Commands/Hooks/HooksDirectory.h"
#include "Git/Commands/Lfs/LfsLocks.h"
#include "Git/Commands/Loss/StepLoss.h"
#include "Git/Commands/Remotes/Fetch.h"
#include "Git/Commands/Remotes/RemoteTags.h"
#include "Git/Remotes/RemoteAccount.h"
#include "Git/Repository/DraftSaves.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Sheets/Errors/ErrorHeadline.h"
#include "Sheets/LossConfirmation.h"
#include "Sheets/Errors/GitOutputHints.h"
#include "Sheets/Tabs/ErrorRepairs.h"
#include "Sheets/Tabs/SheetHost.h"
#include "platform/Consts.h"
#include "platform/Log.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"
#include "Jobs/OffInterface.h"
#include "Widgets/TextViews/GitOutputHighlighter.h"
#include "Appearance/AsWritten.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace krel {

namespace {

// Searched for in the text of a failed commit to tell a missing identity from other refusals.
// repairTitle, showEvent, firstButtonClicked and canRepair all test it and must agree, or the
// button would promise one repair and run another.
const QString identityMissing = QStringLiteral("*** Please tell me who you are");
const QUrl gitFlowHelpUrl(QStringLiteral("https://www.vastrimond.com/krel/help/git-flow-shflags"));
const QString supportEmail = QStringLiteral("support@vastrimond.com");

// The newline goes in only between two non-empty texts, so output on one stream alone gains no
// blank line.
QString joinLines(const QString& first, const QString& second)
{
    if (first.isEmpty())
        return second;
    if (second.isEmpty())
        return first;
    return first + u'\n' + second;
}

bool isGitFlowShFlagsFailure(const ResultError& error)
{
    return error.stderrText.contains(QStringLiteral("gitflow-shFlags"));
}

QString xcodeMessage()
{
    return QStringList{
        QStringLiteral("Please run Xcode and agree with the license!"),
        QString(),
        QStringLiteral("Currenly you are using Apple Git instance which is part of Xcode."),
        QStringLiteral("It looks like recently you updated Xcode which requires you to agree"),
        QStringLiteral("with the license."),
        QString(),
        QStringLiteral("Alternatively you can switch to Krel git instance."),
        QStringLiteral("If you have any questions, please contact me directly by"),
        QStringLiteral("email: ") + supportEmail + u'.',
    }.join(u'\n');
}

// Runs on a worker: asks git where the hooks live and looks for a commit hook there.
bool hasCommitHooks(const QString& workingDirectory)
{
    const auto directory = getHooksDirectory(workingDirectory);
    // When git cannot say where the hooks live this counts as having none, so skipping them is not
    // offered.
    if (!directory.ok())
        return false;
    const QDir hooks(directory.value());
    for (const char* name : {"pre-commit", "commit-msg", "post-commit"}) {
        if (QFileInfo::exists(hooks.filePath(QString::fromLatin1(name))))
            return true;
    }
    return false;
}

// The count chooses how many hints gitHubHints gives.
int gitHubAccountCount()
{
    const QList<RemoteAccount> accounts = RemoteAccounts::current();
    return int(std::count_if(accounts.begin(), accounts.end(),
                             [](const RemoteAccount& account) { return account.serviceType == RemoteType::GitHub; }));
}

} // namespace

// The parameter is moved into error_ in the initialiser list, so the body has to read error_ and
// not error.
ErrorWindowController::ErrorWindowController(ResultError error, QWidget* parent)
    : KrelSheetController(parent), error_(std::move(error))
{
    // What a bisect found comes this way too; it is what the user asked for, no failure.
    const bool bisectResult = git::bisect::isResult(error_);
    if (!bisectResult)
        logError(error_.description());
    const bool conflicts = ErrorHeadline::stoppedOnConflicts(error_);
    // The first match wins: a bisect result, then conflicts, then an error without a named work.
    // With work "Merge" and no conflicts the title reads "Merge failed".
    setWindowTitle(bisectResult ? tr("Bisect Result")
                   : conflicts  ? tr("Conflicts")
                   : error_.work.isEmpty() ? tr("Error")
                                           : tr("%1 failed").arg(error_.work));
    resize(560, 320);

    auto* layout = new QVBoxLayout(contentView());
    // An empty headline adds no label at all, and a bisect result goes without one because it is
    // not a failure to sum up.
    const QString headline = bisectResult ? QString() : ErrorHeadline::headline(error_);
    if (!headline.isEmpty()) {
        headlineLabel_ = new QLabel(headline, contentView());
        showAsWritten(headlineLabel_);
        headlineLabel_->setObjectName(QStringLiteral("errorHeadline"));
        headlineLabel_->setWordWrap(true);
        headlineLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont bold = headlineLabel_->font();
        bold.setBold(true);
        headlineLabel_->setFont(bold);
        layout->addWidget(headlineLabel_);
    }
    if (conflicts) {
        auto* nextSteps = new QLabel(ErrorHeadline::nextStepsAfterConflicts(error_), contentView());
        nextSteps->setObjectName(QStringLiteral("errorNextSteps"));
        nextSteps->setWordWrap(true);
        layout->addWidget(nextSteps);
    }
    errorTextView_ = new QTextEdit(contentView());
    errorTextView_->setReadOnly(true);
    errorTextView_->setAccessibleName(tr("Error details"));
    errorTextView_->setLineWrapMode(QTextEdit::WidgetWidth);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(12);
    errorTextView_->setFont(font);
    layout->addWidget(errorTextView_, 1);

    auto* buttons = new QHBoxLayout;
    firstButton_ = new QPushButton(contentView());
    // Hidden until offerRepair has a title for it. That needs the tab, which is looked up once the
    // sheet is shown, and for some failed commits the answer of the hook test as well.
    firstButton_->hide();
    connect(firstButton_, &QPushButton::clicked, this, [this] { firstButtonClicked(); });
    auto* close = new QPushButton(tr("Close"), contentView());
    // Return closes the sheet instead of starting a repair, unless the user has moved to the
    // repair button.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, [this] { submit(); });
    buttons->addWidget(firstButton_);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    QTextCursor start(errorTextView_->document());
    GitOutputHighlighter::insert(start, GitOutputHighlighter::highlight(text(error_)));
    // Inserting at position 0 pushes the view's own cursor, which stood there too, to the end of
    // the text. Moving it back makes long output open at its first line.
    errorTextView_->moveCursor(QTextCursor::Start);
}

// Builds the advice by number of accounts: 0 gives an empty text, 1 the hint about organization
// access, and 2 or more add the hint about the wrong account. A missing or blank client id drops
// only the line with the page. Each hint starts with a newline, so the result can be appended to a
// text as it is.
QString ErrorWindowController::gitHubHints(int accounts, const std::optional<QString>& clientId)
{
    if (accounts < 1)
        return {};
    QString hints = QStringLiteral("\nkrel: * ensure Krel has access to your organization:");
    // The page is the application's OAuth client's; without one there is no page to name.
    if (clientId && !clientId->trimmed().isEmpty())
        hints += "\nkrel:   " + Consts::gitHub().toString() + "/settings/connections/applications/" + clientId->trimmed();
    if (accounts >= 2)
        hints += QStringLiteral("\nkrel: * ensure Krel uses correct account for the remote\n"
                                "krel:   (right click on the remote on sidebar and select Edit)");
    return hints;
}

// Chooses the text by the kind of error. The result depends on the error alone, except for GitHub
// connection errors, where the current accounts and the stored client id are read at the time of
// the call.
QString ErrorWindowController::text(const ResultError& error)
{
    using Kind = ResultError::Kind;
    switch (error.kind) {
    case Kind::gitAgreeingToXCodeLicenseRequired:
        return xcodeMessage();
    case Kind::gitUnknownError:
    case Kind::tagMismatch:
        // Standard output comes first and standard error after it, whatever order git wrote them
        // in.
        return GitOutputHints::explained(joinLines(error.stdoutText, error.stderrText));
    case Kind::gitCallbackUnknownError:
        return GitOutputHints::explained(error.text);
    case Kind::gitCommitFailed:
        return error.error;
    case Kind::connectionError: {
        QString text = error.description();
        // A refused token is answered with the Update Token button, so the advice about passwords
        // is left out then. The GitHub hints further down are tested on their own: they can follow
        // the token text but never the password advice, which needs the generic kind.
        if (error.refusedToken)
            text += "\n\nThe server refused the token of the account '" + error.refusedToken->username + "' on " +
                    error.refusedToken->server.toString() +
                    ". Krel keeps the token in the keyring but no longer gives it to git, which asks you "
                    "instead until you renew the token with the Update Token button.";
        else if (error.connectionError && error.connectionError->kind == ConnectionError::Kind::generic &&
                 error.connectionError->credentialsRefused())
            text += QStringLiteral("\n\nIf the password or passphrase was wrong, try again: Krel asks for it. One "
                                   "stored in the keyring that the server refused has been forgotten; a new one is "
                                   "kept only once the server accepts it.");
        if (error.connectionError && error.connectionError->kind == ConnectionError::Kind::gitHubConnectionError)
            text += gitHubHints(gitHubAccountCount(),
                                UserDefaults::standard().value(PreferenceKey::gitHubOAuthClientId));
        return text;
    }
    case Kind::patchDoesNotApply:
        return error.description() + QStringLiteral("\nkrel: try to disable 'ignore whitespaces'");
    default:
        return error.description();
    }
}

// An empty title means that no button is offered. commitHooks matters only for a failed commit
// whose identity is set; every other kind gives the same title with either value.
QString ErrorWindowController::repairTitle(const ResultError& error, bool commitHooks)
{
    using Kind = ResultError::Kind;
    switch (error.kind) {
    case Kind::gitAgreeingToXCodeLicenseRequired:
        return QStringLiteral("Switch to Krel git");
    case Kind::gitUnknownError:
        return isGitFlowShFlagsFailure(error) ? QStringLiteral("How to Fix?") : QString();
    case Kind::tagMismatch:
        return QStringLiteral("Force Fetch");
    case Kind::lfsFileIsLocked:
        // With no path or one path the title is "Force Unlock"; with 3 paths it is "Force Unlock 3
        // Files".
        return error.paths.size() < 2
                   ? QStringLiteral("Force Unlock")
                   : QStringLiteral("Force Unlock ") + QString::number(error.paths.size()) + QStringLiteral(" Files");
    case Kind::gitCommitFailed:
        // The identity is tested before the hooks, since a commit without hooks would still be
        // refused for lack of an identity.
        if (error.error.contains(identityMissing))
            return QStringLiteral("Setup identity for this repository");
        return commitHooks ? QStringLiteral("Skip pre-commit hooks and commit") : QString();
    case Kind::repositoryIsLocked:
        return QStringLiteral("Remove .git/index.lock");
    case Kind::connectionError:
        // Only a refused token can be repaired here; other connection errors get no button.
        return error.refusedToken ? QStringLiteral("Update Token…") : QString();
    default:
        return {};
    }
}

void ErrorWindowController::showEvent(QShowEvent* event)
{
    KrelSheetController::showEvent(event);
    // A sheet can receive more than one show event; the flag keeps the hook test and the offer to
    // the first.
    if (loaded_)
        return;
    loaded_ = true;
    // Only this case has to wait for the search for hooks. In the other branch false is enough,
    // because repairTitle does not look at the flag there.
    if (error_.kind == ResultError::Kind::gitCommitFailed && !error_.error.contains(identityMissing))
        startCommitHookTest();
    else
        offerRepair(repairTitle(error_, false));
}

// Shows the button only when there is a title and the tab can carry the repair out. repairOffered
// is emitted only then, so a listener may take the button as visible and named.
void ErrorWindowController::offerRepair(const QString& title)
{
    if (title.isEmpty() || !canRepair(error_))
        return;
    firstButton_->setText(title);
    firstButton_->show();
    emit repairOffered();
}

// Looks for hooks away from the interface, because it has to run git, and offers the repair when
// the answer comes. Without a tab or a repository the button just stays hidden.
void ErrorWindowController::startCommitHookTest()
{
    SheetHost* tab = host();
    if (!tab || !tab->gitModule())
        return;
    // Copied out before the work leaves the main thread, so that the worker needs neither the
    // sheet nor the tab.
    const QString path = tab->gitModule()->path();
    runOffInterface(
        this, [path] { return hasCommitHooks(path); },
        [this](bool hooks) { offerRepair(repairTitle(error_, hooks)); });
}

SheetHost* ErrorWindowController::host() const
{
    return SheetHost::of(this);
}

// Null when the sheet is on no tab or the tab offers no repairs; even when it is not null, a
// single callback in it may be empty, so callers test both.
const ErrorRepairs* ErrorWindowController::repairs() const
{
    const SheetHost* tab = host();
    return tab ? tab->errorRepairs() : nullptr;
}

// Runs the repair that repairTitle named for the same kind of error. A new repair needs a case in
// both, and one in canRepair if it depends on something the error or the tab may lack.
void ErrorWindowController::firstButtonClicked()
{
    using Kind = ResultError::Kind;
    switch (error_.kind) {
    case Kind::gitAgreeingToXCodeLicenseRequired: {
        UserDefaults::standard().setGitInstance(GitInstanceType::local());
        // result is set before endSheet, which takes no argument and so cannot carry the outcome
        // itself.
        result = KrelSheetResult::success();
        QPointer<ErrorWindowController> self(this);
        endSheet();
        // Whoever heard of the end may have closed the tab, and the sheet with it.
        if (SheetHost* host = self ? self->host() : nullptr)
            host->refreshContent();
        break;
    }
    case Kind::gitUnknownError:
        // The same test as in repairTitle, where this kind gets a button only for this failure.
        // Opening the help page leaves the sheet up, so the error can be read beside it.
        if (isGitFlowShFlagsFailure(error_))
            QDesktopServices::openUrl(gitFlowHelpUrl);
        break;
    case Kind::repositoryIsLocked:
        removeIndexLock();
        break;
    case Kind::connectionError: {
        SheetHost* tab = host();
        const ErrorRepairs* offered = repairs();
        const std::optional<TokenAccount> account = error_.refusedToken;
        // Cancel and not success: at this point the token has not been renewed, and the operation
        // that failed is still undone.
        result = KrelSheetResult::cancel();
        endSheet();
        if (tab && account && offered && offered->updateAccountToken)
            offered->updateAccountToken(*tab, *account);
        break;
    }
    case Kind::tagMismatch:
        forceFetch();
        break;
    case Kind::lfsFileIsLocked:
        // The paths are copied into the closure because the job runs on another thread and may
        // outlast the sheet that holds error_.
        runRepairWork(
            QStringLiteral("Force LFS Unlock"),
            [paths = error_.paths](const GitModulePtr& module,
                                   const std::shared_ptr<JobMonitor>& monitor) -> std::optional<ResultError> {
                const auto unlocked = git::lfs::unlock(module, paths, monitor, true);
                return unlocked.ok() ? std::nullopt : std::optional(unlocked.error());
            },
            {}, false);
        break;
    case Kind::gitCommitFailed:
        if (!error_.error.contains(identityMissing)) {
            commitWithoutHooks();
        } else if (SheetHost* tab = host(); tab && repairs() && repairs()->setUpIdentity) {
            // Copied before the sheet ends, because repairs() finds the callback through this
            // sheet, which may be gone after endSheet.
            const auto setUpIdentity = repairs()->setUpIdentity;
            result = KrelSheetResult::cancel();
            endSheet();
            setUpIdentity(*tab);
        }
        break;
    default:
        break;
    }
}

// Three cases are turned down: a tag mismatch without a remote, since forceFetch dereferences
// error_.remote; a missing identity when the tab cannot set one up; and a connection error when
// the tab cannot update a token. Any other kind passes, so this says nothing about whether a title
// exists; offerRepair checks that separately.
bool ErrorWindowController::canRepair(const ResultError& error) const
{
    const bool identity = error.kind == ResultError::Kind::gitCommitFailed && error.error.contains(identityMissing);
    const ErrorRepairs* offered = repairs();
    return !(error.kind == ResultError::Kind::tagMismatch && !error.remote) &&
           !(identity && !(offered && offered->setUpIdentity)) &&
           !(error.kind == ResultError::Kind::connectionError && !(offered && offered->updateAccountToken));
}

// Finds out first what replacing the tags would lose, and leaves the fetch itself to
// runForceFetch.
void ErrorWindowController::forceFetch()
{
    SheetHost* tab = host();
    if (!tab || !tab->gitModule())
        return;
    // The repository the failed fetch ran in comes before the one the tab shows. runForceFetch
    // makes the same choice, and the two must match, or the loss would be worked out for one
    // repository and the tags replaced in another.
    const std::shared_ptr<const GitModule> module = error_.gitModule ? error_.gitModule : tab->gitModule();
    // A commit only a replaced local tag held is lost, unless the remote's tag of that name reaches it.
    const QStringList clashing = git::remotes::clashingTags(error_.stderrText);
    // runForceFetch is handed over as the step to proceed with, so nothing is fetched before the
    // assessment is done. A failed assessment only shows its error in the sheet's status and
    // leaves the tags alone. The assessing closure holds copies of the module, the remote and the
    // tag names, and so does not reach into the sheet.
    LossConfirmation::askUnlessNothingLost(
        this,
        {{{git::loss::StepKind::forceFetchTags, clashing}},
         [module, remote = error_.remote, clashing]() -> GitResult<std::optional<LossConfirmation::Alert>> {
             // The remote is dereferenced unchecked; canRepair has withheld the button when there
             // is none.
             const auto replacing = git::remotes::replacingTags(*module, *remote, clashing);
             if (!replacing.ok())
                 return replacing.error();
             // The clashing tags are what the step takes away, and the commits the remote's tags
             // bring are its new tips. If local tag v1 held commit X and the remote's v1 points to
             // a local descendant of X, then X stays reachable and is not lost.
             const git::loss::Step step{.kind = git::loss::StepKind::forceFetchTags,
                                        .takenReferences = clashing,
                                        .newTips = replacing.value().localCommits};
             const auto loss = git::loss::of(*module, step);
             if (!loss.ok())
                 return loss.error();
             QString advice = tr("The remote's tags replace the local ones of the same name.");
             // A remote tag whose commit is not here cannot be followed, so the alert may name
             // commits that it would in fact keep; the advice says so. The pattern brings the
             // outer quotes and the separator the inner ones: v1 and v2 read "The remote's 'v1',
             // 'v2' are not here yet".
             if (const QStringList& unknown = replacing.value().unknown; !unknown.isEmpty())
                 advice += " " + (unknown.size() == 1
                                      ? tr("The remote's '%1' is not here yet: it may still reach the commits the local one held.")
                                      : tr("The remote's '%1' are not here yet: they may still reach the commits the local ones held."))
                                     .arg(unknown.join(QStringLiteral("', '")));
             return LossConfirmation::alertFor(loss.value(), step,
                                               {QStringLiteral("Force fetching"), tr("Fetch Anyway"), {}, {}, advice});
         }},
        [this] { runForceFetch(); }, [this](const ResultError& error) { setStatus(SheetStatus::error, error.description()); });
}

void ErrorWindowController::runForceFetch()
{
    // The tags and the force make the remote's tags replace the clashing local ones.
    runRepairWork(
        QStringLiteral("Force fetch"),
        [remote = error_.remote, failed = error_.gitModule](const GitModulePtr& shown,
                                                            const std::shared_ptr<JobMonitor>& monitor)
            -> std::optional<ResultError> {
            // The same preference as in forceFetch, so that the tags are replaced in the
            // repository whose loss was assessed.
            const std::shared_ptr<const krel::GitModule> module = failed ? failed : shown;
            const auto fetched = git::remotes::fetch(module, git::remotes::FetchTarget::of(remote), true, false, true, monitor);
            if (!fetched.ok())
                return fetched.error();
            return std::nullopt;
        },
        {}, true);
}

// Repeats the failed commit with the message, amend and push choices kept in the error, this time
// without hooks.
void ErrorWindowController::commitWithoutHooks()
{
    SheetHost* tab = host();
    if (!tab || !tab->gitModule())
        return;
    runRepairWork(
        error_.amend ? QStringLiteral("Amend") : QStringLiteral("Commit"),
        [message = error_.message, amend = error_.amend, push = error_.commitAndPush](
            const GitModulePtr& module, const std::shared_ptr<JobMonitor>& monitor) -> std::optional<ResultError> {
            // Sign-off is not kept in the error, so it is read from the repository's settings when
            // the job runs.
            const bool signOff = module->settings().values().signOff;
            const auto committed = git::commit::run(module, message, signOff, amend, push, true, monitor);
            return committed.ok() ? std::nullopt : std::optional(committed.error());
        },
        [self = QPointer<ErrorWindowController>(this), push = error_.commitAndPush](const GitModulePtr& module) {
            // Reached only after the commit succeeded. The message is now in the history, so the
            // drafts are emptied; after a failure they stay for another attempt.
            DraftSaves::keepMessage(module, QString());
            DraftSaves::keepAmend(module, std::nullopt);
            SheetHost* tab = self ? self->host() : nullptr;
            if (const ErrorRepairs* offered = tab ? tab->errorRepairs() : nullptr; offered && offered->committedWithoutHooks)
                offered->committedWithoutHooks(*tab, push);
        },
        false);
}

// Runs work on the job's thread, then sets the result and ends the sheet on the main thread. work
// must therefore keep away from widgets, while onSuccess may use them and runs before the sheet
// ends. Without a tab or a repository nothing is queued.
void ErrorWindowController::runRepairWork(const QString& name, RepairWork work,
                                          std::function<void(const GitModulePtr&)> onSuccess, bool refreshAfter)
{
    SheetHost* tab = host();
    if (!tab || !tab->gitModule())
        return;
    const GitModulePtr module = tab->gitModule();
    QPointer<ErrorWindowController> self(this);
    // Keeps a second click from queueing the same repair again. It is not enabled again, because
    // success and failure both end the sheet.
    firstButton_->setEnabled(false);
    tab->jobQueue()->schedule(std::make_shared<Job>(
        name, Job::foreground,
        [self, module, work, onSuccess, refreshAfter](const std::shared_ptr<JobMonitor>& monitor) {
            const std::optional<ResultError> failure = work(module, monitor);
            // Posted to the application object, which does not go away with the tab, and queued so
            // that it runs on the main thread. The weak pointer to the sheet is looked at only
            // there, where widgets are destroyed, so the sheet cannot vanish between the test and
            // its use.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [self, module, failure, onSuccess, refreshAfter] {
                // The sheet goes with its tab.
                if (!self)
                    return;
                if (failure) {
                    // The sheet ends with the repair's own failure, which takes the place of the
                    // error it was showing.
                    self->result = KrelSheetResult::failure(*failure);
                } else {
                    if (onSuccess)
                        onSuccess(module);
                    self->result = KrelSheetResult::success();
                }
                SheetHost* tab = refreshAfter ? self->host() : nullptr;
                self->endSheet();
                if (tab)
                    tab->refreshContent();
            }, Qt::QueuedConnection);
        }));
}

// Removes the lock only after two hurdles: no job of this window may be running, and the user must
// confirm. The queue knows nothing of git programs started elsewhere, which is why the question
// mentions them.
void ErrorWindowController::removeIndexLock()
{
    SheetHost* tab = host();
    if (!tab || !tab->gitModule())
        return;
    // The lock may belong to one of this window's own git runs: removing it then corrupts the index.
    const auto running = tab->jobQueue()->jobLogItems(
        [](const Job& job) { return job.status() == Job::Status::running; });
    if (!running.empty()) {
        // The sheet stays open with its button enabled, so the user can try again once the named
        // job has finished.
        auto* refusal = new QMessageBox(QMessageBox::Information, tr("Git is still running"),
                                        tr("\"%1\" is still running git in this repository. Wait for it to "
                                           "finish before removing the index lock.")
                                            .arg(running.front()->name()),
                                        QMessageBox::Ok, this);
        refusal->setObjectName(QStringLiteral("indexLockInUse"));
        refusal->setWindowModality(Qt::WindowModal);
        refusal->setAttribute(Qt::WA_DeleteOnClose);
        refusal->open();
        return;
    }
    // Built from the git directory and not from the working tree, because in a submodule or a
    // linked worktree .git is a file and the index lies elsewhere.
    const QString lockPath = QDir(tab->gitModule()->gitDirectory()).filePath(QStringLiteral("index.lock"));
    // The answer comes after this method has returned, and the sheet may be gone by then, so the
    // callback holds it weakly.
    QPointer<ErrorWindowController> self(this);
    Confirmation::ask(this, QStringLiteral("confirmIndexLockRemoval"), tr("Remove '%1'?").arg(lockPath),
                      tr("Only do this when no other git program is running in this repository."), tr("Remove"),
                      [self, lockPath] {
                          if (!self)
                              return;
                          QFile lock(lockPath);
                          if (!lock.remove())
                              logError(QStringLiteral("Cannot remove '") + lockPath + QStringLiteral("': ") + lock.errorString());
                          // Refreshed before the sheet ends, while the tab can still be found
                          // through it.
                          if (SheetHost* host = self->host())
                              host->refreshContent();
                          self->result = KrelSheetResult::success();
                          self->endSheet();
                      });
}

} // namespace krel
