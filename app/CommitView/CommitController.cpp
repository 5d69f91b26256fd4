#include "CommitView/CommitController.h"

#include "Commands/CommandSupport.h"
#include "Commands/Remote/Push/Push.h"
#include "CommitView/Menus/FileListCommands.h"
#include "CommitView/Menus/FileListContextMenu.h"
#include "CommitView/RecentMessagesMenu.h"
#include "CommitView/Message/CommitDescriptionTextView.h"
#include "CommitView/Message/CommitHeaderTextView.h"
#include "CommitView/Message/CommitMessage.h"
#include "CommitView/CommitStagingSlot.h"
#include "CommitView/ContinueJobs.h"
#include "CommitView/Staging/LineStaging.h"
#include "CommitView/Staging/StageFilesJob.h"
#include "Diff/File/CommitFileDiffView.h"
#include "Diff/File/DiffPopUpWindowController.h"
#include "Diff/Text/CommitDiffTextView.h"
#include "Git/Commands/Commit/Commit.h"
#include "Git/Commands/Config/Config.h"
#include "Git/Commands/Log/Log.h"
#include "Git/Commands/RepositoryStatus/AmendedChanges.h"
#include "Git/Commands/WorkingDirectory/UncommittedDiff.h"
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "Git/Refs/ReadHead.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositoryData.h"
#include "Git/Repository/RepositorySettings.h"
#include "Git/Status/RepositoryStatus.h"
#include "Jobs/Job.h"
#include "Jobs/JobMonitor.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Widgets/Accessibility/AccessibleRoles.h"
#include "platform/Gui/DesignConsts.h"
#include "platform/UserDefaults.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"
#include "Jobs/OffInterface.h"
#include "Widgets/TextViews/TextViewHelpers.h"

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>

namespace krel {

namespace {
// How long the message fields wait after a focus change, so that a move between them settles.
constexpr int focusSettleMilliseconds = 150;

template <class Case>
bool stateIs(const RepositoryState* state)
{
    return state && state->as<Case>();
}

bool hasStagedFiles(const StageFileViewController& lists)
{
    return !lists.stagedFileListView()->fileListController().dataSource().changedFiles().empty();
}

// Between the picks of a sequence with nothing staged to commit first, the button goes on with
// the next pick: changes left unstaged elsewhere do not stop git from going on.
bool continuesPickSequence(const RepositoryState* state, bool amend, const StageFileViewController& lists)
{
    return stateIs<RepositoryState::SequencerInProgress>(state) && !amend && !hasStagedFiles(lists);
}
} // namespace

CommitController::CommitController(RepositoryController* repositoryController, QWidget* parent)
    : QWidget(parent)
    , repositoryController_(repositoryController)
    , stagingSlot_(new CommitStagingSlot(this))
    , unstagedFileListViewContextMenu_(new QMenu(this))
    , stagedFileListViewContextMenu_(new QMenu(this))
    , stageFileViewController_(
          new StageFileViewController(unstagedFileListViewContextMenu_, stagedFileListViewContextMenu_))
    , commitDiffView_(new CommitFileDiffView)
    , messageTextView_(new CommitHeaderTextView)
    , messageDescriptionTextView_(new CommitDescriptionTextView)
    , descriptionAnimation_(new QVariantAnimation(this))
    , amendCheckBox_(new QCheckBox(tr("Amend")))
    , commitButton_(new QPushButton(tr("Commit")))
    , recentMessagesButton_(new QToolButton)
    , recentMessagesMenu_(new QMenu(this))
    , warningIcon_(new QLabel)
    , warningLabel_(new QLabel)
    , stateNoteLabel_(new QLabel)
{
    commitDiffView_->setRepositoryController(repositoryController);
    qApp->installEventFilter(this);
    connectFileLists();
    connect(commitDiffView_, &FileDiffView::showLargeUntrackedChangesRequested, this, [this] { updateDiffView(true); });
    connect(commitDiffView_, &CommitFileDiffView::toggleStageRequested, this,
            [this](CommitDiffTextView* textView) {
                LineStaging::toggleStage(repositoryController_, textView, shownDiffReader());
            });
    connect(commitDiffView_, &CommitFileDiffView::discardRequested, this, [this](CommitDiffTextView* textView) {
        LineStaging::discardSelectedLines(repositoryController_, textView, shownDiffReader());
    });
    messageTextView_->placeholder = tr("Subject");
    messageDescriptionTextView_->placeholder = tr("Description");
    messageTextView_->setAccessibleName(messageTextView_->placeholder);
    messageDescriptionTextView_->setAccessibleName(messageDescriptionTextView_->placeholder);
    passFocusBetween(messageTextView_, messageDescriptionTextView_);
    connect(messageTextView_, &CommitHeaderTextView::pasteRequested, this, &CommitController::pasteIntoSubject);
    connect(messageTextView_, &CommitHeaderTextView::verticalMoveRequested, this, [this](bool, bool* used) {
        RecentMessagesMenu::show(*this, recentMessagesButton_);
        *used = true;
    });
    messageDescriptionTextView_->setFont(DesignConsts::messageEditorFont());
    messageDescriptionTextView_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (PlaceHolderTextView* field : {static_cast<PlaceHolderTextView*>(messageTextView_),
                                       static_cast<PlaceHolderTextView*>(messageDescriptionTextView_)}) {
        connect(field, &PlaceHolderTextView::becameFirstResponder, this, [this] { messageFieldFocusChanged(true); });
        connect(field, &PlaceHolderTextView::resignedFirstResponder, this, [this] { messageFieldFocusChanged(false); });
    }
    connect(descriptionAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& height) { messageDescriptionTextView_->setFixedHeight(height.toInt()); });
    warningIcon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    stateNoteLabel_->setWordWrap(true);
    stateNoteLabel_->hide();

    auto* messagePane = new QWidget;
    auto* messageLayout = new QVBoxLayout(messagePane);
    messageLayout->setContentsMargins(6, 6, 6, 6);
    messageLayout->addWidget(messageTextView_);
    messageLayout->addWidget(messageDescriptionTextView_);
    messageLayout->addWidget(stateNoteLabel_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(warningIcon_);
    buttons->addWidget(warningLabel_);
    buttons->addStretch();
    buttons->addWidget(amendCheckBox_);
    buttons->addWidget(recentMessagesButton_);
    buttons->addWidget(commitButton_);
    messageLayout->addLayout(buttons);

    auto* right = new QSplitter(Qt::Vertical);
    right->addWidget(commitDiffView_);
    right->addWidget(messagePane);
    right->setStretchFactor(0, 1);
    auto* columns = new QSplitter(Qt::Horizontal, this);
    columns->addWidget(stageFileViewController_);
    columns->addWidget(right);
    columns->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(columns);

    // The diff follows the selection once it has settled.
    timer_.setSingleShot(true);
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, [this] { updateDiffView(false); });
    diffLoadingTimer_.setSingleShot(true);
    diffLoadingTimer_.setInterval(50);
    connect(&diffLoadingTimer_, &QTimer::timeout, commitDiffView_, &FileDiffView::showLoading);

    connect(commitButton_, &QPushButton::clicked, this, &CommitController::commit);
    recentMessagesButton_->setArrowType(Qt::DownArrow);
    recentMessagesButton_->setToolTip(tr("Recent Commit Messages"));
    recentMessagesButton_->setAccessibleName(tr("Recent Commit Messages"));
    connect(recentMessagesButton_, &QToolButton::clicked, this,
            [this] { RecentMessagesMenu::show(*this, recentMessagesButton_); });
    // toggled, not clicked: a screen reader toggles the box without a click.
    connect(amendCheckBox_, &QCheckBox::toggled, this, [this] {
        amendStateChanged();
        refreshStatus();
    });
    connect(messageTextView_, &QTextEdit::textChanged, this, [this] {
        updateCommitButtonTitle();
        commitButton_->setEnabled(canCommit());
        updateDetachedHeadWarning();
    });
    // Also on a width change, which wraps the description anew.
    connect(messageDescriptionTextView_->document()->documentLayout(),
            &QAbstractTextDocumentLayout::documentSizeChanged, this, &CommitController::updateDescriptionHeight);
    connect(&UserDefaults::standard(), &UserDefaults::valueChanged, this, &CommitController::applyUserDefault);
    applyUserDefault(PreferenceKey::pageGuideLinePosition.key);
    applyUserDefault(PreferenceKey::enableCommitSpellChecking.key);
    if (repositoryController)
        connect(repositoryController->document(), &RepositoryDocument::repositoryStatusUpdated, this,
                &CommitController::repositoryStatusUpdated);
    updateFileLists();
    const GitModulePtr module = repositoryController ? repositoryController->document()->gitModule() : nullptr;
    stageFileViewController_->updateUnstagedStatusLabel(module && module->settings().values().hideUntrackedFiles,
                                                        repositoryController
                                                            && repositoryController->document()->showIgnoredFiles());
    updateControls();
}

CommitController::~CommitController() = default;

RepositoryController* CommitController::repositoryController() const { return repositoryController_; }

const RepositoryState* CommitController::state() const
{
    if (!repositoryController_ || !repositoryController_->document()->repositoryStatus())
        return nullptr;
    return &repositoryController_->document()->repositoryStatus()->repositoryState;
}

void CommitController::applyUserDefault(const QString& key)
{
    const UserDefaults& defaults = UserDefaults::standard();
    if (key == PreferenceKey::pushAutomacicallyOnCommit.key)
        updateCommitButtonTitle();
    else if (key == PreferenceKey::diffIgnoreWhitespaces.key || key == PreferenceKey::contextSize.key
             || key == PreferenceKey::diffShowEntireFile.key)
        fileSelectionDidChange();
    else if (key == PreferenceKey::pageGuideLinePosition.key)
        messageDescriptionTextView_->setPageGuideLinePosition(defaults.value(PreferenceKey::pageGuideLinePosition));
    else if (key == PreferenceKey::commitSubjectLimitLow.key || key == PreferenceKey::commitSubjectLimitHigh.key)
        messageTextView_->updateCharacterCount();
    else if (key == PreferenceKey::enableCommitSpellChecking.key)
        messageTextView_->setContinuousSpellCheckingEnabled(defaults.value(PreferenceKey::enableCommitSpellChecking));
}

QString CommitController::commitMessage() const
{
    return CommitMessage{messageTextView_->string(), messageDescriptionTextView_->toPlainText()}.joined();
}

void CommitController::setCommitMessage(const QString& message)
{
    // A prepared message still being read would replace this one.
    abandonMessageRead();
    const CommitMessage parts = CommitMessage::split(message);
    messageTextView_->setString(parts.subject);
    messageDescriptionTextView_->setPlainText(parts.description);
}

void CommitController::replaceCommitMessage(const QString& message)
{
    abandonMessageRead();
    const CommitMessage parts = CommitMessage::split(message);
    const auto replace = [](QTextEdit* field, const QString& text) {
        if (field->toPlainText() == text)
            return;
        QTextCursor cursor(field->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
    };
    replace(messageTextView_, parts.subject);
    replace(messageDescriptionTextView_, parts.description);
}

void CommitController::showPreparedMessage()
{
    showMessageReadBy([](GitModule& module) { return module.loadPreparedCommitMessage(); });
}

void CommitController::showAmendMessage()
{
    const GitModulePtr module = repositoryController_ ? repositoryController_->document()->gitModule() : nullptr;
    if (!module)
        return;
    amendedSha_.reset();
    const uint64_t generation = startMessageRead();
    runOffInterface(
        this,
        [module] {
            const auto head = resolveHeadSha(*module);
            const std::optional<Sha> sha = head.ok() ? std::optional(head.value()) : std::nullopt;
            const auto typed = module->settings().values().amendDraft;
            if (sha && typed && typed->sha == sha->hexString())
                return std::pair(sha, typed->message);
            return std::pair(sha, git::log::lastCommitMessage(*module));
        },
        [this, generation](const std::pair<std::optional<Sha>, QString>& read) {
            if (preparedMessageGeneration_ != generation)
                return;
            // What was typed meanwhile is the amend's message.
            amendedSha_ = read.first;
            if (finishMessageRead())
                setCommitMessage(read.second);
            updateControls();
        });
}

void CommitController::keepAmendMessage(GitModule& module)
{
    if (amendedSha_)
        RepositorySettings::saveAmendDraft(module, RepositorySettings::AmendDraft{amendedSha_->hexString(), commitMessage()});
}

void CommitController::showMessageReadBy(std::function<QString(GitModule&)> read)
{
    const GitModulePtr module = repositoryController_ ? repositoryController_->document()->gitModule() : nullptr;
    if (!module)
        return;
    const uint64_t generation = startMessageRead();
    runOffInterface(
        this, [module, read = std::move(read)] { return read(*module); },
        [this, generation](const QString& message) {
            if (preparedMessageGeneration_ != generation)
                return;
            if (finishMessageRead())
                setCommitMessage(message);
            updateControls();
        });
}

uint64_t CommitController::startMessageRead()
{
    messageBeforeRead_ = commitMessage();
    return ++preparedMessageGeneration_;
}

void CommitController::abandonMessageRead()
{
    messageBeforeRead_.reset();
    ++preparedMessageGeneration_;
}

bool CommitController::finishMessageRead()
{
    const bool untouched = messageReadPending();
    messageBeforeRead_.reset();
    return untouched;
}

bool CommitController::messageReadPending() const
{
    // Typing meanwhile makes the fields the user's again.
    return messageBeforeRead_ && *messageBeforeRead_ == commitMessage();
}

bool CommitController::canEditMessage() const
{
    const RepositoryState* current = state();
    if (!current || stageJob_ || committingInProgress_)
        return false;
    if (const auto* rebase = current->as<RepositoryState::RebaseInProgress>())
        return rebase->amendSha.has_value();
    if (current->as<RepositoryState::AmInProgress>())
        return false;
    // A cherry-pick sequence continues with git's own message unless there is something to commit.
    if (current->as<RepositoryState::SequencerInProgress>())
        return !commitContinuesOperation();
    return true;
}

bool CommitController::noUnmergedFiles() const
{
    const auto& files = stageFileViewController_->unstagedFileListView()->fileListController().dataSource().changedFiles();
    return std::none_of(files.begin(), files.end(), [](const ChangedFile& file) {
        return file.changeType() == ChangedFile::ChangeType::unmerged;
    });
}

bool CommitController::canCommit() const
{
    const RepositoryState* current = state();
    if (!current || stageJob_ || committingInProgress_)
        return false;
    const bool hasSubject = !messageTextView_->string().trimmed().isEmpty();
    // git refuses a merge's commit without a message.
    if (stateIs<RepositoryState::MergeInProgress>(current) || stateIs<RepositoryState::SquashInProgress>(current))
        return hasSubject && noUnmergedFiles();
    if (stateIs<RepositoryState::RebaseInProgress>(current) || stateIs<RepositoryState::AmInProgress>(current) ||
        continuesPickSequence(state(), amendCheckBox_->isChecked(), *stageFileViewController_))
        return noUnmergedFiles();
    if (continuesEmptyPick())
        return true;
    return hasSubject && (hasStagedFiles(*stageFileViewController_) || amendCheckBox_->isChecked());
}

bool CommitController::hasTrackedChanges() const
{
    if (!repositoryController_ || !repositoryController_->document()->repositoryStatus())
        return false;
    for (const ChangedFile& file : repositoryController_->document()->repositoryStatus()->changedFiles) {
        const auto status = file.workingDirectoryStatus();
        if (status == ChangedFile::Status::untracked || status == ChangedFile::Status::ignored)
            continue;
        if (!file.isSubmodule() || !file.staged())
            return true;
    }
    return false;
}

bool CommitController::pushAfterCommit() const
{
    if (amendCheckBox_->isChecked())
        return false;
    return UserDefaults::standard().value(PreferenceKey::pushAutomacicallyOnCommit) != optionKeyPressed_;
}

int CommitController::maximumDescriptionLines() const
{
    const RepositoryState* current = state();
    if (!current || stateIs<RepositoryState::Ok>(current) || stateIs<RepositoryState::BisectInProgress>(current))
        return 17;
    return 9;
}

bool CommitController::commitContinuesOperation() const
{
    const RepositoryState* current = state();
    if (!current)
        return false;
    if (current->as<RepositoryState::SequencerInProgress>())
        return continuesPickSequence(state(), amendCheckBox_->isChecked(), *stageFileViewController_);
    if (current->as<RepositoryState::CherryPickInProgress>())
        return continuesEmptyPick();
    if (current->as<RepositoryState::AmInProgress>())
        return true;
    if (const auto* rebase = current->as<RepositoryState::RebaseInProgress>())
        return !rebase->amendSha || (!amendCheckBox_->isChecked() && !hasTrackedChanges());
    return false;
}

bool CommitController::continuesEmptyPick() const
{
    // Without this the button stays disabled and only an abort, which also undoes the picks
    // already made in a sequence, would end the pick.
    return stateIs<RepositoryState::CherryPickInProgress>(state()) && !amendCheckBox_->isChecked() &&
           !hasStagedFiles(*stageFileViewController_) && noUnmergedFiles();
}

void CommitController::repositoryStatusUpdated()
{
    const RepositoryState* current = state();
    const auto* rebase = current ? current->as<RepositoryState::RebaseInProgress>() : nullptr;
    const std::optional<size_t> stateKind = current ? std::optional(current->value().index()) : std::nullopt;
    if (stateKind && stateKind_ && stateKind != stateKind_) {
        // A message of an operation that started or ended is no longer the one being written.
        if (const GitModulePtr module = repositoryController_->document()->gitModule())
            RepositorySettings::saveDraftMessage(*module, QString());
        stopAmending();
        showPreparedMessage();
    }
    if (stateKind)
        stateKind_ = stateKind;
    if (rebase) {
        if (!rebase->amendSha) {
            stopAmending();
            showPreparedMessage();
        } else if (rebase->amendSha != rebaseAmendSha_) {
            setAmend(true);
            amendStateChanged();
        }
        rebaseAmendSha_ = rebase->amendSha;
    } else {
        rebaseAmendSha_.reset();
    }
    updateFileLists();
    updateControls();
}

void CommitController::updateFileLists()
{
    if (amendCheckBox_->isChecked())
        loadAmendedCommitFiles();
    showFileLists();
}

void CommitController::showFileLists()
{
    refreshing_ = true;
    std::vector<ChangedFile> unstaged;
    std::vector<ChangedFile> staged;
    if (repositoryController_ && repositoryController_->document()->repositoryStatus()) {
        const auto& files = repositoryController_->document()->repositoryStatus()->changedFiles;
        // Sized once: growing lists of tens of thousands of files held the window.
        const auto stagedCount =
            size_t(std::count_if(files.begin(), files.end(), [](const ChangedFile& file) { return file.staged(); }));
        staged.reserve(stagedCount);
        unstaged.reserve(files.size() - stagedCount);
        for (const ChangedFile& file : files)
            (file.staged() ? staged : unstaged).push_back(file);
    }
    if (amendCheckBox_->isChecked())
        staged = amendedCommitFiles_;
    stageFileViewController_->update(std::move(unstaged), std::move(staged));
    refreshing_ = false;
}

void CommitController::loadAmendedCommitFiles()
{
    const GitModulePtr module = repositoryController_ ? repositoryController_->document()->gitModule() : nullptr;
    const auto data = repositoryController_ ? repositoryController_->document()->repositoryData() : nullptr;
    const uint64_t generation = ++amendedFilesGeneration_;
    if (!module || !data) {
        amendedCommitFiles_.clear();
        return;
    }
    const std::vector<Submodule> submodules = data->submodules ? data->submodules->items : std::vector<Submodule>();
    // git answers off the GUI thread; only the newest question's answer is shown.
    runOffInterface(
        this,
        [module, submodules] {
            auto result = git::status::amendedChanges(*module, submodules);
            return result.ok() ? std::move(result.value()) : std::vector<ChangedFile>();
        },
        [this, generation](const std::vector<ChangedFile>& files) {
            if (amendedFilesGeneration_ != generation || !amendCheckBox_->isChecked())
                return;
            amendedCommitFiles_ = files;
            showFileLists();
            updateControls();
        });
}

void CommitController::updateControls()
{
    const bool editable = canEditMessage();
    for (QTextEdit* field : {static_cast<QTextEdit*>(messageTextView_), static_cast<QTextEdit*>(messageDescriptionTextView_)})
        editable ? enableEditing(field) : disableEditing(field);
    amendCheckBox_->setEnabled(editable);
    updateCommitButtonTitle();
    commitButton_->setEnabled(canCommit());
    updateDetachedHeadWarning();
    const RepositoryState* current = state();
    const bool sequence = current && current->as<RepositoryState::SequencerInProgress>();
    stateNoteLabel_->setVisible(sequence && !editable && !stageJob_ && !committingInProgress_);
    stateNoteLabel_->setText(tr("The cherry-picks go on with their own messages; commit changes to write a message of your own."));
    updateDescriptionHeight();
}

void CommitController::updateDescriptionHeight()
{
    // The line height is the font's, so that the cap holds whole lines of this platform's font.
    const int lineHeight = messageDescriptionTextView_->fontMetrics().lineSpacing();
    const int frame = 2 * messageDescriptionTextView_->frameWidth();
    const int textHeight = qCeil(messageDescriptionTextView_->document()->size().height());
    const int wanted = qMin(qMax(textHeight, lineHeight) + 7, maximumDescriptionLines() * lineHeight + 7) + frame;
    const int change = wanted - descriptionHeight_;
    if (change == 0)
        return;
    const bool first = descriptionHeight_ == 0;
    descriptionHeight_ = wanted;
    descriptionAnimation_->stop();
    if (first) {
        messageDescriptionTextView_->setFixedHeight(wanted);
        return;
    }
    descriptionAnimation_->setDuration(change > 0 && change < 30 ? 50 : 150);
    descriptionAnimation_->setStartValue(messageDescriptionTextView_->height());
    descriptionAnimation_->setEndValue(wanted);
    descriptionAnimation_->start();
}

void CommitController::pasteIntoSubject(const QString& text, bool* taken)
{
    const CommitMessage parts = CommitMessage::split(text);
    if (!messageIsEmptyOrTemplate() || parts.subject.isEmpty() || parts.description.isEmpty())
        return;
    // The fields' change handlers update the button and the height.
    setCommitMessage(text);
    *taken = true;
}

bool CommitController::messageIsEmptyOrTemplate() const
{
    const QString message = commitMessage();
    return message.isEmpty() || (commitTemplate_ && message == *commitTemplate_);
}

void CommitController::messageFieldFocusChanged(bool focused)
{
    const GitModulePtr module = repositoryController_ ? repositoryController_->document()->gitModule() : nullptr;
    // Fields that cannot be edited hold nothing typed; a stopped rebase keeps git's message file as git wrote it.
    // While amending they hold the last commit's message, kept apart: the draft stays the one for a new commit.
    if (!focused && module && canEditMessage() && !messageReadPending()) {
        if (amendCheckBox_->isChecked())
            keepAmendMessage(*module);
        else
            RepositorySettings::saveDraftMessage(*module, commitMessage());
    }
    QTimer::singleShot(focusSettleMilliseconds, this, [this, focused] {
        const bool inFields = messageTextView_->hasFocus() || messageDescriptionTextView_->hasFocus();
        if (focused && inFields) {
            loadCommitTemplate();
        } else if (!focused && !inFields && canEditMessage() && !messageReadPending() && messageIsEmptyOrTemplate()) {
            // An untouched template goes again; the move between the two fields keeps it.
            setCommitMessage(QString());
            updateControls();
        }
    });
}

void CommitController::loadCommitTemplate()
{
    const GitModulePtr module = repositoryController_ ? repositoryController_->document()->gitModule() : nullptr;
    if (!module)
        return;
    runOffInterface(
        this,
        [module] {
            const auto result = git::config::commitTemplate(*module);
            return result.ok() ? std::optional(CommitMessage::split(result.value().second).joined()) : std::nullopt;
        },
        [this](const std::optional<QString>& text) {
            commitTemplate_ = text;
            if (text && canEditMessage() && !messageReadPending() && commitMessage().isEmpty())
                setCommitMessage(*text);
            updateControls();
        });
}

void CommitController::updateCommitButtonTitle()
{
    const RepositoryState* current = state();
    const bool amend = amendCheckBox_->isChecked();
    const auto* rebase = current ? current->as<RepositoryState::RebaseInProgress>() : nullptr;
    QString title;
    if (rebase && (!rebase->amendSha || (!amend && !hasTrackedChanges())))
        title = tr("Continue Rebase");
    else if (continuesPickSequence(current, amend, *stageFileViewController_) || continuesEmptyPick())
        title = tr("Continue Cherry-Pick");
    else if (stateIs<RepositoryState::AmInProgress>(current))
        title = tr("Continue");
    else if (stateIs<RepositoryState::SquashInProgress>(current) && !amend)
        title = tr("Squash Commits");
    else if (amend)
        title = tr("Amend Last Commit");
    if (title.isEmpty()) {
        const size_t count =
            stageFileViewController_->stagedFileListView()->fileListController().dataSource().changedFiles().size();
        title = count == 0 ? tr("Commit") : count == 1 ? tr("Commit 1 File") : tr("Commit %1 Files").arg(count);
        if (pushAfterCommit())
            title += tr(" and Push");
    }
    commitButton_->setText(title);
}

void CommitController::updateDetachedHeadWarning()
{
    if (!repositoryController_ || !repositoryController_->document()->repositoryStatus() || !repositoryController_->document()->repositoryData())
        return;
    const auto& references = repositoryController_->document()->repositoryData()->references;
    const bool show = canCommit() && !stateIs<RepositoryState::RebaseInProgress>(state()) && references &&
        references->headSha() && !references->activeBranch();
    warningIcon_->setVisible(show);
    warningLabel_->setVisible(show);
    if (show)
        warningLabel_->setText(tr("Repository is in detached HEAD state"));
}

void CommitController::setAmend(bool on)
{
    const QSignalBlocker quiet(amendCheckBox_);
    amendCheckBox_->setChecked(on);
}

void CommitController::stopAmending()
{
    setAmend(false);
    amendedSha_.reset();
}

void CommitController::amendStateChanged()
{
    const GitModulePtr module = repositoryController_ ? repositoryController_->document()->gitModule() : nullptr;
    if (module) {
        if (amendCheckBox_->isChecked()) {
            // Fields still waiting for the draft do not hold it yet.
            if (!messageReadPending())
                RepositorySettings::saveDraftMessage(*module, commitMessage());
            showAmendMessage();
        } else {
            // Leaving the amend gives up what was typed for it.
            amendedSha_.reset();
            RepositorySettings::saveAmendDraft(*module, std::nullopt);
            showPreparedMessage();
        }
    }
    updateCommitButtonTitle();
    commitButton_->setEnabled(canCommit());
    updateDetachedHeadWarning();
}

void CommitController::refreshStatus()
{
    if (repositoryController_)
        CommandSupport::refresh(repositoryController_, Subdomain::workingCopy,
                                RefreshSelection::keep(), false);
}

void CommitController::commit()
{
    RepositoryController* controller = repositoryController_;
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryStatus() || !canCommit())
        return;
    if (commitContinuesOperation()) {
        const RepositoryState* current = state();
        const bool pick = stateIs<RepositoryState::SequencerInProgress>(current) ||
                          stateIs<RepositoryState::CherryPickInProgress>(current);
        ContinueJobs::start(*this, pick                                              ? ContinueJobs::Kind::cherryPick
                                   : stateIs<RepositoryState::AmInProgress>(current) ? ContinueJobs::Kind::am
                                                                                     : ContinueJobs::Kind::rebase);
        return;
    }
    const GitModulePtr module = controller->document()->gitModule();
    const QString message = commitMessage();
    const bool signOff = module->settings().values().signOff;
    const bool amend = amendCheckBox_->isChecked();
    const bool push = pushAfterCommit();
    const size_t count =
        stageFileViewController_->stagedFileListView()->fileListController().dataSource().changedFiles().size();
    const QString progress = count == 1 ? tr("1 file") : tr("%1 files").arg(count);
    committingInProgress_ = true;
    updateControls();
    QPointer<CommitController> self(this);
    // What the lists show after the commit follows from what they showed before it, where that is
    // certain: then only the rest of the repository is read again.
    const RepositoryDocument::RepositoryStatusPtr before = controller->document()->repositoryStatus();
    const uint64_t stamp = RepositoryDocument::nextStatusStamp();
    auto after = std::make_shared<RepositoryDocument::RepositoryStatusPtr>();
    commitJob_ = CommandSupport::scheduleJob(
        controller, amend ? tr("Amend") : tr("Commit"),
        [module, message, signOff, amend, push, progress, before, after](const std::shared_ptr<JobMonitor>& monitor) {
            monitor->update(0, progress + "...", JobMonitorState::inProgress);
            auto result = git::commit::run(module, message, signOff, amend, push, false, monitor);
            if (result.ok() && before)
                *after = git::commit::statusAfter(*module, *before);
            return result;
        },
        [self, module, amend, push, before, after, stamp](RepositoryController* controller,
                                                          const CommandSupport::Outcome& outcome,
                                                          const JobMonitor& monitor) {
            // Committed: the message is used up, also for a tab closed meanwhile and opened again.
            if (outcome.ok()) {
                RepositorySettings::saveDraftMessage(*module, QString());
                RepositorySettings::saveAmendDraft(*module, std::nullopt);
            }
            if (!self)
                return;
            if (!outcome.ok()) {
                if (amend)
                    self->keepAmendMessage(*module);
                else
                    RepositorySettings::saveDraftMessage(*module, self->commitMessage());
            }
            self->committingInProgress_ = false;
            self->updateControls();
            if (controller && outcome.ok() && *after && controller->document()->repositoryStatus() == before) {
                controller->document()->applyFullStatus(*after, stamp);
                CommandSupport::refresh(controller, Subdomain(Subdomain::all).subtracting(Subdomain::workingCopy),
                                        RefreshSelection::keep(), false);
            } else if (controller) {
                CommandSupport::refresh(controller, Subdomain::all, RefreshSelection::keep(), false);
            }
            if (outcome.ok())
                self->committed(push);
            else if (!monitor.isCanceled() && controller)
                controller->document()->showError(outcome.error());
        });
    if (!commitJob_) {
        committingInProgress_ = false;
        updateControls();
    }
}

void CommitController::committed(bool push)
{
    const bool amended = amendCheckBox_->isChecked();
    const QString subject = commitMessage().section(u'\n', 0, 0);
    setCommitMessage(QString());
    setAmend(false);
    updateControls();
    // The commit button the keys were on is now off: they go where the next commit starts, and
    // the result is said there.
    if (isAncestorOf(QApplication::focusWidget()) || !QApplication::focusWidget()
        || !QApplication::focusWidget()->isEnabled())
        takeFocus(false);
    accessibility::announce(this, (amended ? tr("Amended: %1") : tr("Committed: %1")).arg(subject));
    RepositoryController* controller = repositoryController_;
    if (push && controller && controller->document()->gitModule() && !shared<Push>().runPushJob(controller))
        shared<Push>().execute(controller);
}

void CommitController::setCommittingInProgress(bool inProgress)
{
    committingInProgress_ = inProgress;
    updateControls();
}

void CommitController::setOptionKeyPressed(bool pressed)
{
    stageFileViewController_->setOptionKeyPressed(pressed);
    if (optionKeyPressed_ == pressed)
        return;
    optionKeyPressed_ = pressed;
    updateCommitButtonTitle();
}

bool CommitController::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::MouseButtonPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return false;
    // Every later key or click says whether Alt is down, so a release the menu bar took (a tap of
    // Alt highlights it) cannot leave the buttons acting on every file.
    bool held = static_cast<QInputEvent*>(event)->modifiers() & Qt::AltModifier;
    if (type != QEvent::MouseButtonPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Alt || key == Qt::Key_AltGr)
            held = type == QEvent::KeyPress;
    }
    if (held != optionKeyPressed_)
        setOptionKeyPressed(held);
    return false;
}

void CommitController::changeEvent(QEvent* event)
{
    // Alt released in another window never reached this one.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        setOptionKeyPressed(false);
    QWidget::changeEvent(event);
}

void CommitController::fileSelectionDidChange()
{
    if (refreshing_)
        updateDiffView(false);
    else
        timer_.start();
}

void CommitController::updateDiffView(bool loadLargeDiff)
{
    timer_.stop();
    diffLoadingTimer_.stop();
    const auto items = stageFileViewController_->selectedItems();
    const GitModulePtr module = repositoryController_ ? repositoryController_->document()->gitModule() : nullptr;
    if (items.size() != 1 || items.front()->isDirectory() || !module) {
        ++diffGeneration_;
        selectedFile_.reset();
        commitDiffView_->setContent(std::nullopt);
        commitDiffView_->reload();
        showInDiffPopUp(std::nullopt);
        return;
    }
    const ChangedFile file = items.front()->changedFile();
    // The same file again: a new load only for a new status, which may have changed its diff.
    // Its shown diff stays until then; another file's would mislead, so a slow load shows progress.
    const auto& shown = commitDiffView_->content();
    if (!shown || !shown->ok() || !shown->value() || !(shown->value()->changedFile() == file))
        diffLoadingTimer_.start();
    selectedFile_ = file;
    const uint64_t generation = ++diffGeneration_;
    QPointer<CommitController> self(this);
    loadDiff(file, loadLargeDiff, [self, generation, loadLargeDiff](const FileDiffView::Result& result) {
        if (!self || self->diffGeneration_ != generation)
            return;
        self->diffLoadingTimer_.stop();
        self->commitDiffView_->setContent(result);
        self->commitDiffView_->showDiff(result, loadLargeDiff);
        self->showInDiffPopUp(result);
    });
}

void CommitController::showInDiffPopUp(const std::optional<FileDiffView::Result>& result)
{
    // A hidden pop-up is left alone: the next one opens on the selection of that moment.
    auto* popUp = qobject_cast<DiffPopUpWindowController*>(diffPopUpWindow_.data());
    if (popUp && popUp->isVisible())
        popUp->showDiff(result, diffTabWidth());
}

int CommitController::diffTabWidth() const
{
    const GitModulePtr module = repositoryController_ ? repositoryController_->document()->gitModule() : nullptr;
    return module ? module->settings().values().tabWidth : 4;
}

void CommitController::loadDiff(const ChangedFile& file, bool loadLargeDiff,
                                std::function<void(const FileDiffView::Result&)> show)
{
    if (auto read = diffReader(file, loadLargeDiff))
        runOffInterface(this, std::move(read), std::move(show));
}

std::function<FileDiffView::Result()> CommitController::diffReader(const ChangedFile& file, bool loadLargeDiff) const
{
    const GitModulePtr module = repositoryController_ ? repositoryController_->document()->gitModule() : nullptr;
    if (!module)
        return nullptr;
    const bool amended = file.staged() && amendCheckBox_->isChecked();
    // Fewer lines stops at 0, but a hunk without context cannot be staged line by line.
    const int contextSize = std::max(1, UserDefaults::standard().value(PreferenceKey::contextSize));
    const bool ignoreWhitespaces = UserDefaults::standard().value(PreferenceKey::diffIgnoreWhitespaces);
    const bool showEntireFile = UserDefaults::standard().value(PreferenceKey::diffShowEntireFile);
    return [=]() -> FileDiffView::Result {
        if (amended)
            return git::workingDirectory::amendedFileDiff(module, file, contextSize, ignoreWhitespaces, showEntireFile,
                                                          loadLargeDiff);
        return git::workingDirectory::fileDiff(module, file, nullptr, contextSize, ignoreWhitespaces, showEntireFile,
                                               loadLargeDiff, false);
    };
}

std::function<FileDiffView::Result()> CommitController::shownDiffReader() const
{
    const auto& shown = commitDiffView_->content();
    if (!shown || !shown->ok() || !shown->value())
        return nullptr;
    return diffReader(shown->value()->changedFile(), true);
}

void CommitController::connectFileLists()
{
    StageFileViewController* lists = stageFileViewController_;
    connect(lists, &StageFileViewController::fileSelectionChanged, this, &CommitController::fileSelectionDidChange);
    connect(lists, &StageFileViewController::stageRequested, this, &CommitController::stage);
    connect(lists, &StageFileViewController::unstageRequested, this, &CommitController::unstage);
    connect(lists, &StageFileViewController::toggleStagingOfSelectionRequested, this,
            &CommitController::toggleStagingOfSelection);
    connect(lists, &StageFileViewController::diffPopUpRequested, this, &CommitController::showDiffPopUp);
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
        messageTextView_->setFocus(Qt::OtherFocusReason);
        return;
    }
    stageFileViewController_->restoreSelection();
    // Nothing to list: the keys go to the unstaged list all the same.
    if (!stageFileViewController_->isAncestorOf(QApplication::focusWidget()))
        stageFileViewController_->unstagedFileListView()->fileListController().outlineView()->setFocus(Qt::OtherFocusReason);
}

void CommitController::showFilterPanel()
{
    stageFileViewController_->showFilterPanel();
}

void CommitController::selectConflictedFile()
{
    const auto isConflicted = [](const ChangedFile& file) { return file.changeType() == ChangedFile::ChangeType::unmerged; };
    if ((selectedFile_ && isConflicted(*selectedFile_)) || !repositoryController_
        || !repositoryController_->document()->repositoryStatus())
        return;
    for (const ChangedFile& file : repositoryController_->document()->repositoryStatus()->changedFiles)
        if (isConflicted(file) && !file.staged()) {
            stageFileViewController_->unstagedFileListView()->fileListController().select(file.path());
            return;
        }
}

void CommitController::setStageJob(std::shared_ptr<Job> job)
{
    stageJob_ = std::move(job);
    stageFileViewController_->setFileListsEnabled(!stageJob_);
    if (!stageJob_)
        stageFileViewController_->restoreSelection();
    updateControls();
}

void CommitController::runFilesJob(std::vector<ChangedFile> files, bool stage)
{
    RepositoryController* controller = repositoryController_;
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryData() || !controller->document()->repositoryStatus() ||
        files.empty() || stageJob_)
        return;
    if (const auto unresolved = stage ? StageFilesJob::unresolvedConflict(controller->document()->gitModule()->path(), files)
                                      : std::nullopt) {
        CommandSupport::explain(controller, *unresolved);
        return;
    }
    auto snapshot = std::make_shared<const StageFilesJob::Snapshot>(
        StageFilesJob::Snapshot{controller->document()->gitModule(), files, controller->document()->repositoryData(),
                                controller->document()->repositoryStatus(), controller->document()->showIgnoredFiles(),
                                !stage && amendCheckBox_->isChecked()});
    auto result = std::make_shared<StageFilesJob::Result>();
    QPointer<CommitController> self(this);
    auto job = CommandSupport::scheduleJob(
        controller, StageFilesJob::jobName(stage, files.size()),
        [snapshot, result, stage](const std::shared_ptr<JobMonitor>& monitor) {
            *result = stage ? StageFilesJob::stage(*snapshot, monitor) : StageFilesJob::unstage(*snapshot, monitor);
            return result->git;
        },
        [self, snapshot, result](RepositoryController* controller, const CommandSupport::Outcome&, const JobMonitor&) {
            // Nothing to report to a view that is gone; the next refresh shows the change.
            if (!self)
                return;
            self->setStageJob(nullptr);
            StageFilesJob::complete(controller, *snapshot, *result);
        },
        Job::logged | Job::activatable);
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

void CommitController::copyPaths(const std::vector<const FileListViewItem*>& items, bool fullPaths)
{
    QStringList lines;
    for (const FileListViewItem* item : items)
        lines.append(fullPaths ? workTreePath() + QLatin1Char('/') + item->path() : item->path());
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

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

void CommitController::toggleStageAll()
{
    if (stageFileViewController_->unstagedFileListView()->showsNoFiles() &&
        !stageFileViewController_->stagedFileListView()->showsNoFiles())
        unstageAll();
    else
        stageAll();
}

void CommitController::unstageAll()
{
    unstage(stageFileViewController_->stagedFileListView()->fileListController().dataSource().filteredChangedFiles());
}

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
    if (const auto unresolved = StageFilesJob::unresolvedConflict(controller->document()->gitModule()->path(), unstaged)) {
        CommandSupport::explain(controller, *unresolved);
        return;
    }
    CommandSupport::runGitInOrder(
        controller, [module = controller->document()->gitModule()] { return git::workingDirectory::stageAll(*module); },
        Subdomain::workingCopy, CommandSupport::always(false));
}

void CommitController::stageAllUnstagedFiles()
{
    stage(stageFileViewController_->unstagedFileListView()->fileListController().dataSource().filteredChangedFiles());
}

void CommitController::openWithDefaultApplication(const std::vector<const FileListViewItem*>& items)
{
    FileListCommands::openWithDefaultApplication(repositoryController_, items);
}

void CommitController::openInExternalDiffTool(const FileListViewItem& item)
{
    FileListCommands::openInExternalDiffTool(repositoryController_, item, amendCheckBox_->isChecked());
}

void CommitController::discardClickedFiles()
{
    FileListCommands::discard(stagingSlot_, repositoryController_, FileListViewItem::changedFiles(
        stageFileViewController_->unstagedFileListView()->fileListController().clickedItems(QModelIndex())));
}

void CommitController::updateFileListSettingsMenu(QMenu* menu)
{
    FileListCommands::updateSettingsMenu(repositoryController_, *stageFileViewController_, menu);
}

void CommitController::updateFileListContextMenu(QMenu* menu)
{
    FileListContextMenu::update(menu, menu == unstagedFileListViewContextMenu_, repositoryController_,
                                *stageFileViewController_, stagingSlot_, amendCheckBox_->isChecked());
}

void CommitController::showDiffPopUp()
{
    if (diffPopUpWindow_ && diffPopUpWindow_->isVisible()) {
        diffPopUpWindow_->raise();
        diffPopUpWindow_->activateWindow();
        return;
    }
    const int tabWidth = diffTabWidth();
    if (!repositoryController_)
        return;
    delete diffPopUpWindow_.data();
    auto* popUp = new DiffPopUpWindowController(repositoryController_, window());
    popUp->setAttribute(Qt::WA_DeleteOnClose);
    diffPopUpWindow_ = popUp;
    connect(popUp, &DiffPopUpWindowController::previousFileRequested, this,
            [this] { stageFileViewController_->selectPreviousFile(); });
    connect(popUp, &DiffPopUpWindowController::nextFileRequested, this, [this] { stageFileViewController_->selectNextFile(); });
    connect(popUp, &DiffPopUpWindowController::showLargeUntrackedChangesRequested, this, [this] { updateDiffView(true); });
    popUp->show();
    const auto items = stageFileViewController_->selectedItems();
    if (items.empty() || items.front()->isDirectory()) {
        popUp->showDiff(std::nullopt, tabWidth);
        return;
    }
    QPointer<DiffPopUpWindowController> shown(popUp);
    loadDiff(items.front()->changedFile(), false, [shown, tabWidth](const FileDiffView::Result& result) {
        if (shown)
            shown->showDiff(result, tabWidth);
    });
}

} // namespace krel
