/*
 * Runs the pane where files are staged and commits are written. Each new repository status settles
 * the amend state first, then refills the file lists, then recomputes the controls from a freshly
 * built CommitReadiness. User actions leave as jobs; stageJob_ and committingInProgress_ mark the
 * pane as busy meanwhile, and the end handlers reach it through weak pointers. While amending, the
 * staged list shows the files of the amended commit, which are read off the GUI thread and
 * numbered so that a late answer is dropped.
 */
#include "CommitView/CommitController.h"

#include "Widgets/Menus/AlternateMenuItems.h"
#include "Widgets/Layout/ReadingOrder.h"

#include "Commands/CommandSupport.h"
#include "Commands/Remote/Push/Push.h"
#include "CommitView/Menus/FileListCommands.h"
#include "CommitView/Menus/FileListContextMenu.h"
#include "CommitView/RecentMessagesMenu.h"
#include "CommitView/Message/CommitDescriptionTextView.h"
#include "CommitView/Message/CommitHeaderTextView.h"
#include "CommitView/CommitDiffPreview.h"
#include "CommitView/CommitReadiness.h"
#include "CommitView/CommitStagingSlot.h"
#include "CommitView/ContinueJobs.h"
#include "CommitView/Staging/StageFilesJob.h"
#include "Diff/File/CommitFileDiffView.h"
#include "Git/Commands/Commit/Commit.h"
#include "Git/Commands/RepositoryStatus/AmendedChanges.h"
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Repository/DraftSaves.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositoryData.h"
#include "Git/Repository/DraftSaves.h"
#include "Git/Status/RepositoryStatus.h"
#include "Jobs/Job.h"
#include "Jobs/JobMonitor.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Widgets/Accessibility/AccessibleRoles.h"
#include "platform/UserDefaults.h"
#include "RepositoryTab/RepositoryController.h"
#include "Jobs/OffInterface.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace krel {

// The controller may be null: the document's signals are then not connected and the lists stay
// empty. Controls are created, laid out and connected before the lists are filled.
CommitController::CommitController(RepositoryController* repositoryController,
                                   std::vector<RecentMessagesMenu::Generator> generators, QWidget* parent)
    : QWidget(parent)
    , repositoryController_(repositoryController)
    , messageGenerators_(std::move(generators))
    , stagingSlot_(new CommitStagingSlot(this))
    , unstagedFileListViewContextMenu_(new QMenu(this))
    , stagedFileListViewContextMenu_(new QMenu(this))
    , stageFileViewController_(
          new StageFileViewController(unstagedFileListViewContextMenu_, stagedFileListViewContextMenu_))
    , messageEditor_(std::make_unique<CommitMessageEditor>(repositoryController ? repositoryController->document() : nullptr))
    , diffPreview_(new CommitDiffPreview(repositoryController, *stageFileViewController_, *messageEditor_, this))
    , commitButton_(new QPushButton(tr("Commit")))
    , recentMessagesButton_(new QToolButton)
    , recentMessagesMenu_(new QMenu(this))
    , warningIcon_(new QLabel)
    , warningLabel_(new QLabel)
    , stateNoteLabel_(new QLabel)
    , messagePane_(new QWidget)
{
    // The filter sits on the whole application, so a modifier press is seen whichever child of the
    // pane has the focus; eventFilter sorts out the events that belong elsewhere.
    qApp->installEventFilter(this);
    connectFileLists();
    connect(messageEditor_.get(), &CommitMessageEditor::messageShown, this, &CommitController::updateControls);
    // The request is answered through the pointer, so the field can read the answer as soon as its
    // signal returns.
    connect(messageTextView(), &CommitHeaderTextView::verticalMoveRequested, this, [this](bool, bool* used) {
        RecentMessagesMenu::show(*this, recentMessagesButton_);
        *used = true;
    });
    warningIcon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    stateNoteLabel_->setWordWrap(true);
    stateNoteLabel_->hide();

    auto* messageLayout = new QVBoxLayout(messagePane_);
    messageLayout->setContentsMargins(6, 6, 6, 6);
    messageLayout->addWidget(messageTextView());
    messageLayout->addWidget(messageDescriptionTextView());
    messageLayout->addWidget(stateNoteLabel_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(warningIcon_);
    buttons->addWidget(warningLabel_);
    buttons->addStretch();
    buttons->addWidget(amendCheckBox());
    buttons->addWidget(recentMessagesButton_);
    buttons->addWidget(commitButton_);
    messageLayout->addLayout(buttons);

    auto* right = new QSplitter(Qt::Vertical);
    right->addWidget(commitDiffView());
    right->addWidget(messagePane_);
    // The diff takes the extra height when the window grows, and further down the right column
    // takes the extra width; the message pane and the file lists keep their size.
    right->setStretchFactor(0, 1);
    auto* columns = new QSplitter(Qt::Horizontal, this);
    columns->addWidget(stageFileViewController_);
    columns->addWidget(right);
    columns->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(columns);

    connect(commitButton_, &QPushButton::clicked, this, &CommitController::commit);
    // From the message fields, where Return starts a line, Ctrl+Return commits.
    for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        // The shortcut presses the button instead of calling commit, so it takes the same path as
        // a click. Its context limits it to the message pane and what lies inside it.
        auto* shortcut = new QShortcut(key, messagePane_);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (commitButton_->isEnabled())
                commitButton_->click();
        });
    }
    recentMessagesButton_->setArrowType(Qt::DownArrow);
    recentMessagesButton_->setToolTip(tr("Recent Commit Messages"));
    recentMessagesButton_->setAccessibleName(tr("Recent Commit Messages"));
    connect(recentMessagesButton_, &QToolButton::clicked, this,
            [this] { RecentMessagesMenu::show(*this, recentMessagesButton_); });
    // toggled, not clicked: a screen reader toggles the box without a click.
    connect(amendCheckBox(), &QCheckBox::toggled, this, [this] {
        // The fields and the button follow the box at once. The file lists follow when the
        // refreshed status arrives in repositoryStatusUpdated.
        amendStateChanged();
        refreshStatus();
    });
    // Runs with each keystroke, so only the controls that depend on the text are updated, not all
    // of them as in updateControls.
    connect(messageTextView(), &QTextEdit::textChanged, this, [this] {
        updateCommitButtonTitle();
        commitButton_->setEnabled(canCommit());
        updateDetachedHeadWarning();
    });
    connect(&UserDefaults::standard(), &UserDefaults::valueChanged, this, &CommitController::applyUserDefault);
    if (repositoryController)
        connect(repositoryController->document(), &RepositoryDocument::repositoryStatusUpdated, this,
                &CommitController::repositoryStatusUpdated);
    updateFileLists();
    const GitModulePtr module = gitModule();
    stageFileViewController_->updateUnstagedStatusLabel(module && module->settings().values().hideUntrackedFiles,
                                                        repositoryController
                                                            && repositoryController->document()->showIgnoredFiles());
    // Comes last, because readiness looks at the file lists that were filled above.
    updateControls();
}

CommitController::~CommitController() = default;

RepositoryController* CommitController::repositoryController() const { return repositoryController_; }

GitModulePtr CommitController::gitModule() const
{
    return repositoryController_ ? repositoryController_->document()->gitModule() : nullptr;
}

// Points into the status the document holds at the moment, so the pointer must not be kept past
// the next status change. It is null without a controller or before the first status.
const RepositoryState* CommitController::state() const
{
    if (!repositoryController_ || !repositoryController_->document()->repositoryStatus())
        return nullptr;
    return &repositoryController_->document()->repositoryStatus()->repositoryState;
}

// The push preference changes only the title of the button. The three diff preferences run the
// selection handler again, as if the file had just been picked.
void CommitController::applyUserDefault(const QString& key)
{
    if (key == PreferenceKey::pushAutomacicallyOnCommit.key)
        updateCommitButtonTitle();
    else if (key == PreferenceKey::diffIgnoreWhitespaces.key || key == PreferenceKey::contextSize.key
             || key == PreferenceKey::diffShowEntireFile.key)
        fileSelectionDidChange();
}

// Built anew for each question, so an answer cannot outlast the status, the lists or the amend
// state it came from. It gets a bare pointer to the status and should be used at once, not stored.
// A stage job and a commit under way both count as busy through the last argument.
CommitReadiness CommitController::readiness() const
{
    return CommitReadiness(repositoryController_ ? repositoryController_->document()->repositoryStatus().get() : nullptr,
                           *stageFileViewController_, messageEditor_->amending(), stageJob_ || committingInProgress_);
}

bool CommitController::canEditMessage() const
{
    return readiness().canEditMessage();
}

// A message made only of blanks and line breaks counts as empty. What an empty message means for
// the commit is decided by CommitReadiness.
bool CommitController::canCommit() const
{
    return readiness().canCommit(!messageTextView()->string().trimmed().isEmpty());
}

int CommitController::maximumDescriptionLines() const
{
    return readiness().maximumDescriptionLines();
}

// The comparison works as an exclusive or, so holding the modifier reverses the preference:
// switched on and held gives no push, switched off and held gives a push. An amend is not pushed
// in either case.
bool CommitController::pushAfterCommit() const
{
    if (messageEditor_->amending())
        return false;
    return UserDefaults::standard().value(PreferenceKey::pushAutomacicallyOnCommit) != optionKeyPressed_;
}

// Message and amend state are settled before the lists and the controls are updated, because both
// of those ask the editor whether it is amending.
void CommitController::repositoryStatusUpdated()
{
    const RepositoryState* current = state();
    const auto* rebase = current ? current->as<RepositoryState::RebaseInProgress>() : nullptr;
    // Unmerged files left by no operation (a stash put back) are no operation of their own: the
    // message typed while resolving them stays when the last one is resolved.
    const auto kindOf = [](const RepositoryState& state) {
        // Unmerged files get the index of Ok, so a change from Ok to unmerged files and back
        // compares as no change at all.
        return state.as<RepositoryState::UnmergedFiles>() ? RepositoryState::Value(RepositoryState::Ok{}).index()
                                                          : state.value().index();
    };
    const std::optional<size_t> stateKind = current ? std::optional(kindOf(*current)) : std::nullopt;
    // A state that is unknown on either side is not a change. The first status only records its
    // kind, and while no status is there the last known kind is kept for the next comparison.
    if (stateKind && stateKind_ && stateKind != stateKind_) {
        // A message of an operation that started or ended is no longer the one being written.
        messageEditor_->operationChanged();
    }
    if (stateKind)
        stateKind_ = stateKind;
    // During a rebase amendSha sets the mode. Without one, amending stops and the prepared message
    // is shown. A sha that differs from the last one turns amending on once; later refreshes with
    // the same sha leave the box alone, so a user who has cleared it is not overruled.
    if (rebase) {
        if (!rebase->amendSha) {
            messageEditor_->stopAmending();
            showPreparedMessage();
        } else if (rebase->amendSha != rebaseAmendSha_) {
            messageEditor_->setAmend(true);
            amendStateChanged();
        }
        rebaseAmendSha_ = rebase->amendSha;
    } else {
        // Forgotten when no rebase runs, so a later rebase that stops at the same commit turns
        // amending on again.
        rebaseAmendSha_.reset();
    }
    updateFileLists();
    updateControls();
}

// Turning amending off refills the lists from the status already held, without asking git again.
void CommitController::setAmend(bool on)
{
    if (on == messageEditor_->amending())
        return;
    messageEditor_->setAmend(on);
    // Without the box the staged list is git's again, not the amended commit's files; with it the
    // lists stay until those files are read.
    if (!on)
        showFileLists();
}

// While amending, the lists are shown twice: now with the amended files read last, and again when
// the new answer arrives.
void CommitController::updateFileLists()
{
    if (messageEditor_->amending())
        loadAmendedCommitFiles();
    showFileLists();
}

void CommitController::showFileLists()
{
    // The flag stays up for the whole replacement, so a return added between here and the reset
    // below would leave it set.
    refreshing_ = true;
    std::vector<ChangedFile> unstaged;
    std::vector<ChangedFile> staged;
    if (repositoryController_ && repositoryController_->document()->repositoryStatus()) {
        const auto& files = repositoryController_->document()->repositoryStatus()->changedFiles;
        // Sized once: growing lists of tens of thousands of files held the window.
        const auto stagedCount =
            size_t(std::count_if(files.begin(), files.end(), [](const ChangedFile& file) { return file.staged(); }));
        // Five files of which two are staged reserve 2 and 3 places, so no list has to move its
        // elements while it is filled.
        staged.reserve(stagedCount);
        unstaged.reserve(files.size() - stagedCount);
        for (const ChangedFile& file : files)
            (file.staged() ? staged : unstaged).push_back(file);
    }
    // Only the staged side is exchanged while amending; the unstaged side still comes from the
    // status.
    if (messageEditor_->amending())
        staged = amendedCommitFiles_;
    stageFileViewController_->update(std::move(unstaged), std::move(staged));
    refreshing_ = false;
}

void CommitController::loadAmendedCommitFiles()
{
    const GitModulePtr module = gitModule();
    const auto data = repositoryController_ ? repositoryController_->document()->repositoryData() : nullptr;
    // Each call takes a new number, and an answer counts only while its number is the newest. If
    // question 4 is asked while 3 is still running, the answer to 3 is dropped whichever of them
    // ends first. The number also rises when there is nothing to ask, which voids an answer still
    // on its way.
    const uint64_t generation = ++amendedFilesGeneration_;
    if (!module || !data) {
        amendedCommitFiles_.clear();
        return;
    }
    // Copied on the GUI thread, so the worker does not read repository data that a refresh may
    // replace.
    const std::vector<Submodule> submodules = data->submodules ? data->submodules->items : std::vector<Submodule>();
    // git answers off the GUI thread; only the newest question's answer is shown.
    runOffInterface(
        this,
        [module, submodules] {
            auto result = git::status::amendedChanges(*module, submodules);
            // A failed read ends up as an empty list.
            return result.ok() ? std::move(result.value()) : std::vector<ChangedFile>();
        },
        [this, generation](const std::vector<ChangedFile>& files) {
            // The box may have been cleared while git was reading; the staged list then shows
            // git's index again and has to stay that way.
            if (amendedFilesGeneration_ != generation || !messageEditor_->amending())
                return;
            amendedCommitFiles_ = files;
            showFileLists();
            updateControls();
        });
}

// Recomputes the controls that depend on the state of the pane. Call it after a change to the
// status, the lists, stageJob_ or committingInProgress_, or the controls go on showing the old
// state.
void CommitController::updateControls()
{
    const bool editable = canEditMessage();
    messageEditor_->setEditable(editable);
    recentMessagesButton_->setEnabled(editable);
    updateCommitButtonTitle();
    commitButton_->setEnabled(canCommit());
    updateDetachedHeadWarning();
    const RepositoryState* current = state();
    const auto* sequence = current ? current->as<RepositoryState::SequencerInProgress>() : nullptr;
    // The note explains why a sequence of picks locks the fields, so it stays hidden when a job of
    // this pane may be what locks them.
    stateNoteLabel_->setVisible(sequence && !editable && !stageJob_ && !committingInProgress_);
    // One commit left gives "1 commit left to pick. ", three give "3 commits left to pick. ". With
    // none left the count is dropped and only the fixed text remains.
    const QString left = sequence && sequence->left > 0
                             ? (sequence->left == 1 ? tr("1 commit left to pick. ")
                                                    : tr("%1 commits left to pick. ").arg(sequence->left))
                             : QString();
    stateNoteLabel_->setText(left + tr("The cherry-picks go on with their own messages; commit changes to write a message of your own."));
    messageEditor_->setMaximumDescriptionLines(maximumDescriptionLines());
}

void CommitController::updateCommitButtonTitle()
{
    commitButton_->setText(readiness().buttonTitle(pushAfterCommit()));
}

void CommitController::updateDetachedHeadWarning()
{
    if (!repositoryController_ || !repositoryController_->document()->repositoryStatus() || !repositoryController_->document()->repositoryData())
        return;
    const auto& references = repositoryController_->document()->repositoryData()->references;
    // The warning appears only when a commit could be made now and would land on no branch. A
    // rebase works on a detached HEAD as a matter of course and is left out, and so is a
    // repository without a head commit.
    const bool show = canCommit() && !(state() && state()->as<RepositoryState::RebaseInProgress>()) && references &&
        references->headSha() && !references->activeBranch();
    warningIcon_->setVisible(show);
    warningLabel_->setVisible(show);
    if (show)
        warningLabel_->setText(tr("Repository is in detached HEAD state"));
}

void CommitController::amendStateChanged()
{
    // The editor goes first, because the title and canCommit depend on the amend state and on the
    // message it may put in the fields.
    messageEditor_->amendStateChanged();
    updateCommitButtonTitle();
    commitButton_->setEnabled(canCommit());
    updateDetachedHeadWarning();
}

// Only the working copy is read again, since switching the amend box moves no branch or tag.
void CommitController::refreshStatus()
{
    if (repositoryController_)
        CommandSupport::refresh(CommandSupport::hostOf(repositoryController_), Subdomain::workingCopy,
                                RefreshSelection::keep(), false);
}

// commit also handles the continuing of an operation; the check here keeps this call from making
// an ordinary commit when none is under way.
void CommitController::continueOperation()
{
    if (readiness().continuesOperation())
        commit();
}

// Checks and copies its input on the GUI thread, lets a job do the commit and handles the result
// in the end handler. An operation that is ready to go on is handed to ContinueJobs instead and
// makes no commit here.
void CommitController::commit()
{
    RepositoryController* controller = repositoryController_;
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryStatus() || !canCommit())
        return;
    if (readiness().continuesOperation()) {
        // The state cannot be null here, because the status was checked above.
        const RepositoryState& current = *state();
        // A sequence of picks and a single stopped pick are continued in the same way. What is
        // neither a pick nor an am is continued as a rebase.
        const bool pick = current.as<RepositoryState::SequencerInProgress>() || current.as<RepositoryState::CherryPickInProgress>();
        ContinueJobs::start(*this, pick                                         ? ContinueJobs::Kind::cherryPick
                                   : current.as<RepositoryState::AmInProgress>() ? ContinueJobs::Kind::am
                                                                                 : ContinueJobs::Kind::rebase);
        return;
    }
    const GitModulePtr module = controller->document()->gitModule();
    // Message, sign-off, amend and push are read before the job starts, so a key released or a box
    // changed later does not alter the commit under way.
    const QString message = commitMessage();
    const bool signOff = module->settings().values().signOff;
    const bool amend = messageEditor_->amending();
    const bool push = pushAfterCommit();
    // Kept until the commit lands: a quit that stops it, or a crash, would lose it with the fields.
    messageEditor_->keepTypedMessage(module, amend);
    // Counts the whole staged list and not only what a filter shows, because the commit takes the
    // hidden files too. The number is used for the progress text alone.
    const size_t count =
        stageFileViewController_->stagedFileListView()->fileListController().dataSource().changedFiles().size();
    const QString progress = count == 1 ? tr("1 file") : tr("%1 files").arg(count);
    // Qt hands the keys of the disabled button to the next control, which may be the toolbar's.
    const QPointer<QWidget> keysWentTo = accessibility::keysHandedOn(this, [this] {
        // The flag reaches canCommit through readiness, which switches the button off while the
        // commit runs.
        committingInProgress_ = true;
        updateControls();
    });
    // The pane may be deleted while the job runs, so the end handler tests this pointer before it
    // touches anything here.
    QPointer<CommitController> self(this);
    // What the lists show after the commit follows from what they showed before it, where that is
    // certain: then only the rest of the repository is read again.
    const RepositoryDocument::RepositoryStatusPtr before = controller->document()->repositoryStatus();
    // Taken before the job starts, so the status worked out from this commit is ordered by when
    // the commit began and not by when it ended.
    const uint64_t stamp = RepositoryDocument::nextStatusStamp();
    // The job writes the new status here and the end handler reads it. Both share the pointer, so
    // it outlives this function.
    auto after = std::make_shared<RepositoryDocument::RepositoryStatusPtr>();
    commitJob_ = CommandSupport::scheduleJob(
        CommandSupport::hostOf(controller), amend ? tr("Amend") : tr("Commit"),
        [module, message, signOff, amend, push, progress, before, after](const std::shared_ptr<JobMonitor>& monitor) {
            monitor->update(0, progress + "...", JobMonitorState::inProgress);
            auto result = git::commit::run(module, message, signOff, amend, push, false, monitor);
            // The status after the commit is worked out only when there was one before it. Where
            // nothing comes of it, the end handler falls back to a full refresh.
            if (result.ok() && before)
                *after = git::commit::statusAfter(*module, *before);
            return result;
        },
        [self, module, amend, push, before, after, stamp, keysWentTo](SheetHost* host, const CommandSupport::Outcome& outcome,
                                                                      const JobMonitor& monitor) {
            // Committed: the message is used up, also for a tab closed meanwhile and opened again.
            if (outcome.ok()) {
                DraftSaves::keepMessage(module, QString());
                DraftSaves::keepAmend(module, std::nullopt);
            }
            if (!self)
                return;
            if (!outcome.ok())
                self->messageEditor_->keepTypedMessage(module, amend);
            // Cleared before the controls are updated, or they would stay locked after the commit
            // has ended.
            self->committingInProgress_ = false;
            self->updateControls();
            RepositoryDocument* document = host ? host->repositoryDocument() : nullptr;
            // The status worked out by the job counts only if the document still holds the very
            // object it was derived from. Pointers are compared, so a refresh that landed in the
            // meantime, even one with equal contents, leads to the full refresh below.
            if (document && outcome.ok() && *after && document->repositoryStatus() == before) {
                document->applyFullStatus(*after, stamp);
                // The working copy is left out, because its status has just been set.
                CommandSupport::refresh(*host, Subdomain(Subdomain::all).subtracting(Subdomain::workingCopy),
                                        RefreshSelection::keep(), false);
            } else if (document) {
                CommandSupport::refresh(*host, Subdomain::all, RefreshSelection::keep(), false);
            }
            // A cancelled commit ends without a message; other failures are shown if the document
            // is still there.
            if (outcome.ok())
                self->committed(push, keysWentTo);
            else if (!monitor.isCanceled() && document)
                document->showError(outcome.error());
        });
    // Without a job no end handler will run, so the flag has to be taken back here.
    if (!commitJob_) {
        committingInProgress_ = false;
        updateControls();
    }
}

void CommitController::committed(bool push, QPointer<QWidget> keysWentTo)
{
    // Amend state and subject are read before the fields are cleared below, as the announcement
    // needs both. Of "Fix crash", an empty line and a longer text, the subject is "Fix crash".
    const bool amended = messageEditor_->amending();
    const QString subject = commitMessage().section(u'\n', 0, 0);
    setCommitMessage(QString());
    setAmend(false);
    updateControls();
    // The commit button the keys were on is now off: they go where the next commit starts, and
    // the result is said there.
    QWidget* focus = QApplication::focusWidget();
    // The focus is moved only if it is in this pane, nowhere, on a disabled control, or still on
    // the control Qt handed it to. A user who has gone on to work elsewhere keeps it.
    if (isAncestorOf(focus) || !focus || !focus->isEnabled() || (keysWentTo && focus == keysWentTo))
        takeFocus(false);
    accessibility::announce(this, (amended ? tr("Amended: %1") : tr("Committed: %1")).arg(subject));
    RepositoryController* controller = repositoryController_;
    // The answer from before the commit is used, because pushAfterCommit would now see amending
    // switched off and perhaps another modifier state.
    if (push && controller && controller->document()->gitModule())
        Push::pushAtOnce(CommandSupport::hostOf(controller));
}

// Lets other jobs lock the pane as commit does. A call with true needs one with false when the job
// ends, however it ends, or the controls stay locked.
void CommitController::setCommittingInProgress(bool inProgress)
{
    committingInProgress_ = inProgress;
    updateControls();
}

// The lists are told on each call, even without a change; only the title is skipped then. The
// title depends on the modifier because pushAfterCommit does.
void CommitController::setOptionKeyPressed(bool pressed)
{
    stageFileViewController_->setOptionKeyPressed(pressed);
    if (optionKeyPressed_ == pressed)
        return;
    optionKeyPressed_ = pressed;
    updateCommitButtonTitle();
}

// Sees the events of the whole application but acts only on key events and mouse presses inside
// this pane. It returns false on all paths, so no event is held back from its receiver.
bool CommitController::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::MouseButtonPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return false;
    // Every later key or click says whether the modifier is down, so a release another window
    // took cannot leave the buttons acting on every file.
    Qt::KeyboardModifiers modifiers = static_cast<QInputEvent*>(event)->modifiers();
    // The event of the modifier key itself may not yet carry its own change in modifiers(),
    // depending on the platform. The bit is therefore set from the event type: a press sets it, a
    // release clears it.
    if (type != QEvent::MouseButtonPress && static_cast<QKeyEvent*>(event)->key() == alternateKey)
        modifiers.setFlag(alternateModifier, type == QEvent::KeyPress);
    const bool held = holdsAlternate(modifiers);
    // A key event that climbs from child to parent passes here several times; after the first pass
    // there is no change left to report.
    if (held != optionKeyPressed_)
        setOptionKeyPressed(held);
    return false;
}

// When the window becomes active the modifier is taken to be up. If it is in fact held, the next
// key or click in the pane corrects that through eventFilter.
void CommitController::changeEvent(QEvent* event)
{
    // Alt released in another window never reached this one.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        setOptionKeyPressed(false);
    QWidget::changeEvent(event);
}

// The lists only ask, and this pane acts: staging, discarding and opening arrive here as signals,
// so repository and job checks stay on this side.
void CommitController::connectFileLists()
{
    StageFileViewController* lists = stageFileViewController_;
    connect(lists, &StageFileViewController::fileSelectionChanged, this, &CommitController::fileSelectionDidChange);
    connect(lists, &StageFileViewController::stageRequested, this, &CommitController::stage);
    connect(lists, &StageFileViewController::unstageRequested, this, &CommitController::unstage);
    connect(lists, &StageFileViewController::toggleStagingOfSelectionRequested, this,
            &CommitController::toggleStagingOfSelection);
    connect(lists, &StageFileViewController::diffPopUpRequested, diffPreview_, &CommitDiffPreview::showDiffPopUp);
    connect(lists, &StageFileViewController::stageSelectedFilesRequested, this, &CommitController::stageSelectedFiles);
    connect(lists, &StageFileViewController::unstageSelectedFilesRequested, this, &CommitController::unstageSelectedFiles);
    connect(lists, &StageFileViewController::toggleStageAllRequested, this, &CommitController::toggleStageAll);
    connect(lists, &StageFileViewController::stageAllRequested, this, &CommitController::stageAll);
    connect(lists, &StageFileViewController::unstageAllRequested, this, &CommitController::unstageAll);
    connect(lists, &StageFileViewController::stageAllUnstagedFilesRequested, this,
            &CommitController::stageAllUnstagedFiles);
    connect(lists, &StageFileViewController::discardClickedFilesRequested, this, &CommitController::discardClickedFiles);
    connect(lists, &StageFileViewController::openRequested, this, &CommitController::openWithDefaultApplication);
    connect(lists, &StageFileViewController::externalDiffRequested, this,
            [this](const FileListViewItem* item) { openInExternalDiffTool(*item); });
    connect(lists, &StageFileViewController::copyPathsRequested, this, &CommitController::copyPaths);
    connect(lists, &StageFileViewController::settingsMenuAboutToShow, this, &CommitController::updateFileListSettingsMenu);
    connect(lists, &StageFileViewController::contextMenuAboutToShow, this, &CommitController::updateFileListContextMenu);
    // The path is returned through the pointer, which needs a direct connection: a queued one
    // would write to it after the sender had moved on.
    connect(lists, &StageFileViewController::workTreePathRequested, this, [this](QString* path) { *path = workTreePath(); });
}

QString CommitController::workTreePath() const
{
    return repositoryController_ && repositoryController_->document()->gitModule() ? repositoryController_->document()->gitModule()->path()
                                                                       : QString();
}

void CommitController::takeFocus(bool commitMessage)
{
    if (commitMessage) {
        messageTextView()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Restoring the selection may already bring the focus into the lists; the check below steps in
    // only when it has not.
    stageFileViewController_->restoreSelection();
    // Nothing to list: the keys go to the unstaged list all the same.
    if (!stageFileViewController_->isAncestorOf(QApplication::focusWidget()))
        stageFileViewController_->unstagedFileListView()->fileListController().outlineView()->setFocus(Qt::OtherFocusReason);
}

// The order of this list is the order in which Tab walks the panes: files, diff, message.
QList<QWidget*> CommitController::readingPanes() const
{
    return {stageFileViewController_, commitDiffView(), messagePane_};
}

// Tab follows readingPanes instead of the order in which the widgets were created. When no target
// is found there, Qt's own order takes over.
bool CommitController::focusNextPrevChild(bool next)
{
    if (QWidget* target = nextInReadingOrder(readingPanes(), QApplication::focusWidget(), next)) {
        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void CommitController::showFilterPanel()
{
    stageFileViewController_->showFilterPanel();
}

// A conflicted file that is already selected stays selected, so repeated calls do not throw the
// user back to the first conflict. Otherwise the first unmerged, unstaged file in the order of the
// status is taken.
void CommitController::selectConflictedFile()
{
    const auto isConflicted = [](const ChangedFile& file) { return file.changeType() == ChangedFile::ChangeType::unmerged; };
    if ((selectedFile() && isConflicted(*selectedFile())) || !repositoryController_
        || !repositoryController_->document()->repositoryStatus())
        return;
    for (const ChangedFile& file : repositoryController_->document()->repositoryStatus()->changedFiles)
        if (isConflicted(file) && !file.staged()) {
            stageFileViewController_->unstagedFileListView()->fileListController().select(file.path());
            return;
        }
}

// A job locks the file lists and null frees them. The selection is restored only after the lists
// are enabled, because a disabled widget cannot take the focus.
void CommitController::setStageJob(std::shared_ptr<Job> job)
{
    stageJob_ = std::move(job);
    stageFileViewController_->setFileListsEnabled(!stageJob_);
    if (!stageJob_)
        stageFileViewController_->restoreSelection();
    updateControls();
}

// Stages or unstages the given files in one job. Only one such job runs at a time: a request that
// comes while stageJob_ is set is dropped, not queued, and so is an empty one.
void CommitController::runFilesJob(std::vector<ChangedFile> files, bool stage)
{
    RepositoryController* controller = repositoryController_;
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryData() || !controller->document()->repositoryStatus() ||
        files.empty() || stageJob_)
        return;
    // Staging tells git that a conflict is resolved, so one unresolved file turns down the whole
    // request with an explanation. Unstaging needs no such check.
    if (const auto unresolved = stage ? StageFilesJob::unresolvedConflict(controller->document()->gitModule()->path(), files)
                                      : std::nullopt) {
        CommandSupport::explain(CommandSupport::hostOf(controller), *unresolved);
        return;
    }
    // The job works on what was current at this moment, so a refresh or a new selection during its
    // run does not change which files it handles. The last field is true only when unstaging while
    // amending, where the staged list holds the files of the amended commit.
    auto snapshot = std::make_shared<const StageFilesJob::Snapshot>(
        StageFilesJob::Snapshot{controller->document()->gitModule(), files, controller->document()->repositoryData(),
                                controller->document()->repositoryStatus(), controller->document()->showIgnoredFiles(),
                                !stage && messageEditor_->amending()});
    auto result = std::make_shared<StageFilesJob::Result>();
    QPointer<CommitController> self(this);
    auto job = CommandSupport::scheduleJob(
        CommandSupport::hostOf(controller), StageFilesJob::jobName(stage, files.size()),
        [snapshot, result, stage](const std::shared_ptr<JobMonitor>& monitor) {
            *result = stage ? StageFilesJob::stage(*snapshot, monitor) : StageFilesJob::unstage(*snapshot, monitor);
            return result->git;
        },
        [self, snapshot, result](SheetHost* host, const CommandSupport::Outcome&, const JobMonitor&) {
            // Nothing to report to a view that is gone; the next refresh shows the change.
            if (!self)
                return;
            // The lock is lifted before the result is processed, so whatever that sets off finds
            // the lists enabled and no job running.
            self->setStageJob(nullptr);
            StageFilesJob::complete(host, *snapshot, *result);
        },
        Job::logged | Job::activatable | Job::warningsLoggedOnly);
    // When no job was scheduled the lists were not locked, and nothing has to be undone.
    if (job)
        setStageJob(std::move(job));
}

void CommitController::stage(const std::vector<ChangedFile>& files)
{
    runFilesJob(files, true);
}

void CommitController::unstage(const std::vector<ChangedFile>& files)
{
    runFilesJob(files, false);
}

// In the work tree "/work/app" the item "src/a.cpp" is copied as "/work/app/src/a.cpp" with full
// paths and as "src/a.cpp" without. Several paths go one to a line, with no line break after the
// last.
void CommitController::copyPaths(const std::vector<const FileListViewItem*>& items, bool fullPaths)
{
    QStringList lines;
    for (const FileListViewItem* item : items)
        lines.append(fullPaths ? workTreePath() + QLatin1Char('/') + item->path() : item->path());
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

// If both lists have a selection, the staged one wins. If neither has, stage gets an empty list,
// which runFilesJob ignores.
void CommitController::toggleStagingOfSelection()
{
    auto& staged = stageFileViewController_->stagedFileListView()->fileListController();
    auto& unstaged = stageFileViewController_->unstagedFileListView()->fileListController();
    if (!staged.selectedItems().empty())
        unstage(FileListViewItem::changedFiles(staged.selectedItems()));
    else
        stage(FileListViewItem::changedFiles(unstaged.selectedItems()));
}

void CommitController::unstageSelectedFiles()
{
    unstage(FileListViewItem::changedFiles(
        stageFileViewController_->stagedFileListView()->fileListController().selectedItems()));
}

void CommitController::stageSelectedFiles()
{
    stage(FileListViewItem::changedFiles(
        stageFileViewController_->unstagedFileListView()->fileListController().selectedItems()));
}

// Unstages only when the unstaged list shows nothing and the staged one shows something. In all
// other cases, also when both are empty, it stages.
void CommitController::toggleStageAll()
{
    if (stageFileViewController_->unstagedFileListView()->showsNoFiles() &&
        !stageFileViewController_->stagedFileListView()->showsNoFiles())
        unstageAll();
    else
        stageAll();
}

// Under a filter only the files it shows are unstaged, and the hidden ones stay staged.
void CommitController::unstageAll()
{
    unstage(stageFileViewController_->stagedFileListView()->fileListController().dataSource().filteredChangedFiles());
}

// Has two ways to stage. With a filter the shown files go through runFilesJob; without one a
// single git call stages the whole work tree without naming files, and that way does not set
// stageJob_, so the lists are not locked.
void CommitController::stageAll()
{
    RepositoryController* controller = repositoryController_;
    if (!controller || !controller->document()->gitModule())
        return;
    FileListViewController& list = stageFileViewController_->unstagedFileListView()->fileListController();
    // Under a filter only what it shows is staged, as when staging a folder it shows.
    if (!list.filterString().isEmpty()) {
        stage(list.dataSource().filteredChangedFiles());
        return;
    }
    const auto& unstaged = list.dataSource().changedFiles();
    // The call below does not pass through runFilesJob, so the check for unresolved conflicts has
    // to be made here as well.
    if (const auto unresolved = StageFilesJob::unresolvedConflict(controller->document()->gitModule()->path(), unstaged)) {
        CommandSupport::explain(CommandSupport::hostOf(controller), *unresolved);
        return;
    }
    // The task captures the module and not the pane, so it does not depend on the pane still being
    // there.
    CommandSupport::runGitInOrder(
        CommandSupport::hostOf(controller), [module = controller->document()->gitModule()] { return git::workingDirectory::stageAll(*module); },
        Subdomain::workingCopy, CommandSupport::always(false));
}

// Unlike stageAll, this hands over the shown files by name even without a filter, and so locks the
// lists while the job runs.
void CommitController::stageAllUnstagedFiles()
{
    stage(stageFileViewController_->unstagedFileListView()->fileListController().dataSource().filteredChangedFiles());
}

void CommitController::openWithDefaultApplication(const std::vector<const FileListViewItem*>& items)
{
    FileListCommands::openWithDefaultApplication(repositoryController_, items);
}

// The amend state is passed along because the staged list then shows the files of the amended
// commit instead of those in the index.
void CommitController::openInExternalDiffTool(const FileListViewItem& item)
{
    FileListCommands::openInExternalDiffTool(repositoryController_, item, messageEditor_->amending());
}

// Takes the clicked files of the unstaged list, which need not be the selected ones; staged files
// are not discarded from here.
void CommitController::discardClickedFiles()
{
    FileListCommands::discard(stagingSlot_, repositoryController_, FileListViewItem::changedFiles(
        stageFileViewController_->unstagedFileListView()->fileListController().clickedItems(QModelIndex())));
}

void CommitController::updateFileListSettingsMenu(QMenu* menu)
{
    FileListCommands::updateSettingsMenu(repositoryController_, *stageFileViewController_, menu);
}

// One handler serves the menus of both lists, and comparing the pointer tells which of them is
// about to open.
void CommitController::updateFileListContextMenu(QMenu* menu)
{
    FileListContextMenu::update(menu, menu == unstagedFileListViewContextMenu_, repositoryController_,
                                *stageFileViewController_, stagingSlot_, messageEditor_->amending());
}

} // namespace krel
