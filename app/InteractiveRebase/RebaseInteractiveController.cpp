#include "InteractiveRebase/RebaseInteractiveController.h"

#include "Avatars/AuthorAvatars.h"

#include "InteractiveRebase/TodoListFiles.h"
#include "InteractiveRebase/TodoRowDelegate.h"
#include "InteractiveRebase/TodoTableModel.h"
#include "CommitView/Message/RewordPopoverController.h"
#include "Git/Commands/Branches/Branches.h"
#include "Git/Commands/Rebase/RebaseCommentCharacter.h"
#include "Git/Commands/Rebase/Rebase.h"
#include "Git/Diff/RevisionDiffTarget.h"
#include "Jobs/WorkerPool.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionDetails/RevisionDetailsController.h"
#include "Sheets/Confirmation.h"
#include "Widgets/Views/BusyIndicator.h"
#include "Widgets/Views/GitPointView.h"
#include "Widgets/Views/InputEventHandlerTableView.h"
#include "platform/Log.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <algorithm>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <utility>

namespace krel {

namespace {

using Command = InteractiveRebaseCommand;

// "r" is left out because it opens the reword popover in handleKey instead of setting a command.
// The match is exact, so capital letters do nothing.
std::optional<Command> commandOfKey(const QString& text)
{
    if (text == QLatin1String("e"))
        return Command::edit;
    if (text == QLatin1String("f"))
        return Command::fixup;
    if (text == QLatin1String("p"))
        return Command::pick;
    if (text == QLatin1String("s"))
        return Command::squash;
    if (text == QLatin1String("d"))
        return Command::drop;
    return std::nullopt;
}

} // namespace

RebaseInteractiveController::RebaseInteractiveController(InteractiveRebaseSheetInput input, QWidget* parent)
    : BranchJobSheet(parent), input_(std::move(input))
{
    QVBoxLayout* column = makeColumn(false);
    submitButton->setText(tr("Start Rebase"));
    column->addWidget(makeTitleLabel(tr("Interactive Rebase")));
    auto* form = new QFormLayout;
    sourceGitPointView = new GitPointView(contentView());
    destinationGitPointView = new GitPointView(contentView());
    form->addRow(tr("Rebase:"), sourceGitPointView);
    form->addRow(tr("Onto:"), destinationGitPointView);
    column->addLayout(form);

    contentSplitView = new QSplitter(Qt::Vertical, contentView());
    todoTableView = new InputEventHandlerTableView(contentSplitView);
    // The model is given the list once, here; later changes reach the table through the reload()
    // in reloadTodoList.
    model_ = new TodoTableModel(todoList_, this);
    delegate_ = new TodoRowDelegate(this);
    avatars_ = new AuthorAvatars(this);
    todoTableView->setAccessibleName(tr("Commits to Rebase"));
    todoTableView->setModel(model_);
    todoTableView->setItemDelegate(delegate_);
    todoTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    todoTableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    todoTableView->setEditTriggers(QAbstractItemView::SelectedClicked);
    todoTableView->setDragDropMode(QAbstractItemView::DragDrop);
    todoTableView->setDragDropOverwriteMode(false);
    todoTableView->setDropIndicatorShown(true);
    todoTableView->verticalHeader()->hide();
    todoTableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    todoTableView->verticalHeader()->setDefaultSectionSize(22);
    todoTableView->horizontalHeader()->setSectionResizeMode(TodoTableModel::description, QHeaderView::Stretch);
    todoTableView->setColumnWidth(TodoTableModel::graph, 34);
    todoTableView->setColumnWidth(TodoTableModel::avatar, 24);
    todoTableView->setMinimumHeight(200);
    revisionDetailsContainer = new QWidget(contentSplitView);
    auto* details = new QVBoxLayout(revisionDetailsContainer);
    details->setContentsMargins(0, 0, 0, 0);
    // Without a repository view there is no details pane, which is why the code that uses it tests
    // the pointer first.
    if (input_.repositoryController) {
        revisionDetailsController = new RevisionDetailsController(
            input_.repositoryController, RevisionDetailsControllerMode::interactiveRebase, contentSplitView,
            revisionDetailsContainer);
        details->addWidget(revisionDetailsController);
        revisionDetailsController->showNoSelection();
    } else {
        revisionDetailsContainer->hide();
    }
    column->addWidget(contentSplitView, 1);

    auto* bottom = new QHBoxLayout;
    createBackupCheckBox = new QCheckBox(tr("Create a backup branch"), contentView());
    busyIndicator = new BusyIndicator(contentView());
    busyIndicator->hide();
    bottom->addWidget(createBackupCheckBox);
    bottom->addStretch(1);
    bottom->addWidget(busyIndicator);
    column->addLayout(bottom);
    resize(820, 620);

    createBackupCheckBox->setChecked(UserDefaults::standard().value(PreferenceKey::createInteractiveRabaseBackup));
    sourceGitPointView->setGitPoint(AnyGitPoint(std::static_pointer_cast<const GitPoint>(input_.sourceBranch)));
    if (input_.destination)
        destinationGitPointView->setGitPoint(AnyGitPoint(input_.destination));

    connect(todoTableView, &InputEventHandlerTableView::keyPressed, this,
            [this](QKeyEvent* event, bool* taken) { *taken = handleKey(event); });
    connect(todoTableView, &InputEventHandlerTableView::rowDoubleClicked, this, [this](QMouseEvent*, int row) {
        const Command command = todoList_.at(row)->command;
        if (command != Command::drop && command != Command::fixup && command != Command::squash)
            showRewordPopover(row);
    });
    connect(delegate_, &TodoRowDelegate::commandChosen, this, &RebaseInteractiveController::rebaseCommandChanged);
    connect(delegate_, &TodoRowDelegate::editMessageClicked, this, &RebaseInteractiveController::showRewordPopover);
    // The image is returned through the pointer, so this has to run while the delegate waits. When
    // an avatar changes, the viewport repaints and the delegate can ask again.
    connect(delegate_, &TodoRowDelegate::avatarRequested, this, [this](int row, QImage* avatar) {
        if (row < todoList_.size())
            *avatar = avatars_->image(todoList_.at(row)->author);
    });
    connect(avatars_, &AuthorAvatars::changed, todoTableView->viewport(), qOverload<>(&QWidget::update));
    // The new row numbers go back to the model through `rows`, so they must be set before the
    // signal returns. An empty answer means the drop was not taken: the table is then neither
    // reloaded nor reselected.
    connect(model_, &TodoTableModel::dropRequested, this,
            [this](const std::vector<Sha>& shas, int row, std::optional<std::vector<int>>* rows) {
                *rows = todoList_.dropAbove(shas, row);
                if (*rows) {
                    reloadTodoList(false);
                    selectRows(**rows);
                }
            });
    // Must come after setModel, which gives the view a new selection model; a connection made
    // earlier would listen to the old one.
    connect(todoTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { showSelectedRevision(); });
    // Nothing to start until git has handed over its list.
    submitButton->setEnabled(false);
}

// Harmless after a submit or cancel has answered git, since release does nothing the second time.
RebaseInteractiveController::~RebaseInteractiveController()
{
    // git must not wait for an editor that is gone.
    release(false);
}

// For the branch "topic" this gives "backup/topic-", eight digits of date, a dash and six of time,
// so names differ from one second to the next.
QString RebaseInteractiveController::backupBranchName(const QString& branch, const QDateTime& time)
{
    return "backup/" + branch + "-" + time.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

void RebaseInteractiveController::sheetDidAppear()
{
    const GitModulePtr module = input_.gitModule;
    if (!module) {
        result = KrelSheetResult::failure(ResultError(ResultError::Kind::generic, "No repository to rebase"));
        endSheet();
        return;
    }
    // Opened before git starts, so the channel is there when git asks for its editor. If the sheet
    // has gone by then, git gets a refusal at once instead of waiting for nobody.
    token_ = RebaseEditorChannel::shared().open(
        [self = QPointer(this)](const QString& todoPath, const RebaseEditorChannel::Answer& answer) {
            if (!self) {
                answer(false);
                return;
            }
            self->prepareTodoListForRebase(todoPath, answer);
        });
    const QString token = token_;
    const std::shared_ptr<const GitPoint> destination = input_.destination;
    const SubmodulesToUpdate submodules = input_.submodulesToUpdate;
    // git runs for as long as the user edits: on a worker, not as a job of the window's queue.
    WorkerPool::shared().start([self = QPointer(this), module, destination, token, submodules, canceled = irCanceled_] {
        // The character git runs with, known before the list arrives: messages typed for it must not
        // start a line with it.
        const QChar commentCharacter =
            rebasecomment::forNewRebase(*module, destination ? destination->objectName() : QString());
        // Posted to the application and not to the sheet, which may be deleted at any time. The
        // pointer is tested only inside the posted call, on the thread that deletes the sheet.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, commentCharacter] {
                if (self)
                    self->commentCharacter_ = commentCharacter;
            },
            Qt::QueuedConnection);
        // Blocks this worker until git exits, which includes the whole time the user spends on the
        // list. A null destination rebases from the root.
        GitResult<std::monostate> outcome =
            git::rebase::interactive(*module, destination.get(), TodoListFiles::shaMarker, token);
        RebaseEditorChannel::shared().close(token);
        logInfo(QStringLiteral("RI process finished"));
        // Submodules follow only a rebase that succeeded and was not cancelled. The flag is
        // shared, not a member read through the sheet, so it can be tested after the sheet is
        // gone. A failed update replaces the outcome and is what the sheet reports.
        if (outcome.ok() && !canceled->load() && !submodules.submodules.empty())
            outcome = git::submodules::updateAfterOperation(*module, submodules, JobMonitor::shared());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, outcome] {
                if (self)
                    self->rebaseFinished(outcome);
            },
            Qt::QueuedConnection);
    });
}

// Takes over git's request for an editor. The answer is stored and not called, which keeps git
// waiting until release; a refused request is answered at once and leaves the stored one alone.
void RebaseInteractiveController::prepareTodoListForRebase(const QString& todoPath,
                                                           const RebaseEditorChannel::Answer& answer)
{
    logDebug(QStringLiteral("prepareTodoListForRebase received"));
    // One list per rebase, and only from this repository.
    if (answer_ || !TodoListFiles::isTodoFileOf(*input_.gitModule, todoPath)) {
        answer(false);
        return;
    }
    answer_ = answer;
    todoListPath_ = todoPath;
    // The user may cancel before git has handed over its list. There was no answer to release at
    // that moment, so the refusal is given here.
    if (irCanceled_->load()) {
        release(false);
        return;
    }
    setStatus(SheetStatus::inProgress, tr("Reading the commits…"));
    runInBackground(QStringLiteral("Read rebase list"), [this, module = input_.gitModule, todoPath](const auto&) {
        // Held by a shared pointer because a std::function needs a copyable closure, and a const
        // closure could not move the list out of a value it had captured.
        auto list = std::make_shared<GitResult<TodoList>>(TodoListFiles::read(*module, todoPath));
        return std::function<void()>([this, list] {
            hideStatus();
            if (!list->ok()) {
                // Stored before git is released: git's own outcome would only tell of the refused
                // editor, and rebaseFinished puts this error first.
                failure_ = list->error();
                release(false);
                return;
            }
            todoList_ = std::move(list->value());
            loaded_ = true;
            reloadTodoList(true);
            // Needs the loaded list, since it finds its rows by commit id.
            performAction(input_.initialAction, true);
            // A cancel during the read has already locked the sheet, and the button must not come
            // back to life.
            submitButton->setEnabled(!irCanceled_->load());
            emit todoListLoaded();
        });
    });
}

// The one place where git gets its answer: true lets it go on with the written list, false gives
// the rebase up. The answer is emptied before it is called, so a later call, such as the
// destructor's, finds nothing to do.
void RebaseInteractiveController::release(bool finish)
{
    if (!answer_)
        return;
    const RebaseEditorChannel::Answer answer = std::exchange(answer_, {});
    // Before git goes on: what was written can still be seen as written.
    emit released(finish);
    answer(finish);
}

// Reached once the git process has ended, after a cancel as well as after a rebase. An error of
// the sheet's own, from reading or writing the list or making the backup, wins over git's outcome.
void RebaseInteractiveController::rebaseFinished(const GitResult<std::monostate>& outcome)
{
    if (failure_)
        result = KrelSheetResult::failure(*failure_);
    else
        result = outcome.ok() ? KrelSheetResult::success() : KrelSheetResult::failure(outcome.error());
    endSheet();
}

// Refuses a list with a squash or fixup that has nothing to fold into, and asks first when commits
// are dropped without a backup branch. Nothing is written before startRebase.
void RebaseInteractiveController::submit()
{
    if (!loaded_ || !answer_ || longOperationInProgress)
        return;
    if (todoList_.hasUnfoldedRows()) {
        setStatus(SheetStatus::error, tr("A squash or fixup needs an older commit below it to fold into"));
        return;
    }
    const bool backup = createBackupCheckBox->isChecked();
    git::loss::Step step{.kind = git::loss::StepKind::dropCommits,
                         .takenReferences = {input_.sourceBranch->fullReference()},
                         .releasedOnly = true};
    for (const TodoList::Item& item : todoList_.items())
        if (item->command == Command::drop)
            step.releasedCommits << item->sha.hexString();
    if (step.releasedCommits.isEmpty() || backup) {
        // The backup branch, made first, keeps what the list drops.
        const git::loss::LosesNothing kept(step.kind, step.takenReferences);
        startRebase();
        return;
    }
    // Without a backup branch, a dropped commit no other branch holds is left to the reflog.
    const auto count = step.releasedCommits.size();
    LossConfirmation::askUnlessNothingLost(
        this,
        LossConfirmation::assessment(input_.gitModule, step,
                                     {"Rebasing '" + input_.sourceBranch->name() + "'",
                                      count == 1 ? QStringLiteral("Drop 1 commit") : "Drop " + QString::number(count) + " commits",
                                      {}, {},
                                      "\"" + createBackupCheckBox->text() + "\" keeps " + (count == 1 ? "it" : "them") +
                                          " on a branch."}),
        [this] {
            // The question does not stop the sheet from being cancelled some other way, and a
            // locked sheet must not start.
            if (!longOperationInProgress)
                startRebase();
        },
        [this](const ResultError& error) { setStatus(SheetStatus::error, error.description()); });
}

void RebaseInteractiveController::startRebase()
{
    const bool backup = createBackupCheckBox->isChecked();
    // Becomes the box's initial state the next time a sheet opens.
    UserDefaults::standard().set(PreferenceKey::createInteractiveRabaseBackup, backup);
    lockWhileGitRuns();
    const QString backupName =
        backup ? backupBranchName(input_.sourceBranch->name(), QDateTime::currentDateTime()) : QString();
    runInBackground(QStringLiteral("Start rebase"), [this, module = input_.gitModule, backupName,
                                                     list = todoList_, path = todoListPath_](const auto&) {
        std::optional<ResultError> failure;
        // Made while git still waits for its list and has replayed nothing, so HEAD is still the
        // old tip of the branch. After the release it would be too late.
        if (!backupName.isEmpty()) {
            const auto made =
                git::branches::create(*module, backupName, QStringLiteral("HEAD"), false, false, nullptr);
            if (!made.ok())
                failure = made.error();
        }
        // A failed backup leaves git's file as it was, and the release below then refuses, so no
        // commit is dropped without the backup the user asked for.
        if (!failure)
            failure = TodoListFiles::write(list, path);
        return std::function<void()>([this, failure] {
            failure_ = failure;
            release(!failure);
        });
    });
}

// Used by both start and cancel. The flag makes submit, cancel and the key handler return early,
// and the code here does not clear it again: the sheet stays locked until rebaseFinished ends it.
void RebaseInteractiveController::lockWhileGitRuns()
{
    longOperationInProgress = true;
    setControlsEnabled(false, contentView());
    for (QWidget* control : std::initializer_list<QWidget*>{todoTableView, submitButton, cancelButton})
        control->setEnabled(false);
    busyIndicator->show();
    busyIndicator->startAnimation();
}

void RebaseInteractiveController::cancelSheet()
{
    cancelAsking({});
}

bool RebaseInteractiveController::hasUnsavedList() const
{
    return isVisible() && !longOperationInProgress && todoList_.hasChanges();
}

// Cancels at once when the list is unchanged and asks first otherwise. `canceled` runs as soon as
// the cancel is requested, not when git has exited, and it runs even if the sheet has gone. While
// git is at work neither happens.
void RebaseInteractiveController::cancelAsking(std::function<void()> canceled)
{
    if (longOperationInProgress)
        return;
    const auto cancel = [self = QPointer(this), canceled = std::move(canceled)] {
        if (self)
            self->cancelInteractiveRebase();
        if (canceled)
            canceled();
    };
    if (!todoList_.hasChanges()) {
        cancel();
        return;
    }
    // One question at a time: a second leave while it is open answers nothing new.
    if (auto* open = findChild<QMessageBox*>(); open && open->isVisible())
        return;
    // The edited list is work: Return or Space keeps it.
    // "Cancel" would answer a question about cancelling either way.
    if (QMessageBox* alert = Confirmation::ask(this, QStringLiteral("cancelRebaseAlert"),
                                                   tr("Cancel the interactive rebase?"),
                                                   tr("Your changes to the list are discarded and the branch stays as "
                                                      "it was."),
                                                   tr("Cancel Rebase"), cancel))
        alert->button(QMessageBox::Cancel)->setText(tr("Keep Editing"));
}

void RebaseInteractiveController::cancelInteractiveRebase()
{
    // Set before the release, because git may exit right after it and the worker then reads this
    // flag to decide about submodules.
    irCanceled_->store(true);
    lockWhileGitRuns();
    release(false);
}

// The view reports rows in no fixed order, so they are sorted from top to bottom for the callers.
std::vector<int> RebaseInteractiveController::selectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : todoTableView->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Builds the whole selection first and applies it in one step, so the details pane is not reloaded
// row by row. No rows clears the selection.
void RebaseInteractiveController::selectRows(const std::vector<int>& rows)
{
    QItemSelection selection;
    for (const int row : rows)
        selection.select(model_->index(row, 0), model_->index(row, TodoTableModel::columnTotal - 1));
    todoTableView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

// Regroups the list, then resets the table. The selection is kept by commit id because row numbers
// may shift: if the selected commit moves from row 2 to row 1, row 1 is selected afterwards.
// Callers that already know the new rows pass false and select them on their own.
void RebaseInteractiveController::reloadTodoList(bool keepSelection)
{
    std::vector<Sha> selected;
    if (keepSelection)
        for (const int row : selectedRows())
            selected.push_back(todoList_.at(row)->sha);
    todoList_.regroup();
    model_->reload();
    if (keepSelection) {
        std::vector<int> rows;
        for (const Sha& sha : selected)
            if (const int row = todoList_.indexOf(sha); row >= 0)
                rows.push_back(row);
        selectRows(rows);
    }
}

// Sets the command on all rows or on none. If a list that was in order gains a row with nothing to
// fold into, each row gets its old command back: squash on three picks that include the oldest
// leaves three picks. A list already out of order keeps the change, so it can be mended step by
// step. Rows must be valid, and the caller reloads the table.
bool RebaseInteractiveController::setCommand(const std::vector<int>& rows, InteractiveRebaseCommand command)
{
    const bool wasUnfolded = todoList_.hasUnfoldedRows();
    std::vector<Command> previous;
    for (const int row : rows) {
        previous.push_back(todoList_.at(row)->command);
        todoList_.at(row)->command = command;
    }
    if (!wasUnfolded && todoList_.hasUnfoldedRows()) {
        for (size_t index = 0; index < rows.size(); ++index)
            todoList_.at(rows[index])->command = previous[index];
        setStatus(SheetStatus::error, tr("The oldest commit has nothing below it to fold into"));
        return false;
    }
    hideStatus();
    return true;
}

void RebaseInteractiveController::rebaseCommandChanged(int row, int tag)
{
    if (row < 0 || row >= todoList_.size())
        return;
    const Command command = tag >= 0 && tag < 6 ? Command(tag) : Command::pick;
    // A choice made inside the selection applies to all of it, one made outside only to its own
    // row: with rows 1 and 2 selected, row 2 changes both and row 5 changes itself.
    std::vector<int> rows = selectedRows();
    if (std::find(rows.begin(), rows.end(), row) == rows.end())
        rows = {row};
    if (tag == TodoRowDelegate::moveUpTag) {
        moveItemsUp(rows, 1);
        return;
    }
    if (tag == TodoRowDelegate::moveDownTag) {
        moveItemsDown(rows, 1);
        return;
    }
    // A single reword needs its message, so the command is set only when the popover is submitted.
    // With several rows the command is set directly.
    if (command == Command::reword && rows.size() == 1) {
        showRewordPopover(row);
        return;
    }
    // Needed after a refusal too, so that the pop-up shows the restored command again.
    setCommand(rows, command);
    reloadTodoList(true);
}

// The old row numbers mean other commits after the move, so the selection is cleared first and
// rebuilt from the rows the list returns.
void RebaseInteractiveController::moveItemsUp(const std::vector<int>& rows, int by)
{
    todoTableView->selectionModel()->clearSelection();
    const std::vector<int> moved = todoList_.moveUp(rows, by);
    reloadTodoList(false);
    selectRows(moved);
}

void RebaseInteractiveController::moveItemsDown(const std::vector<int>& rows, int by)
{
    todoTableView->selectionModel()->clearSelection();
    const std::vector<int> moved = todoList_.moveDown(rows, by);
    reloadTodoList(false);
    selectRows(moved);
}

void RebaseInteractiveController::moveItem(int row, int nextToRow)
{
    todoList_.moveNextTo(row, nextToRow);
}

void RebaseInteractiveController::performAction(const InteractiveRebaseAction::Action& action, bool isInitial)
{
    using namespace InteractiveRebaseAction;
    const auto setAll = [this](const std::vector<Sha>& shas, Command command, const char* what) {
        // The menus pass commits newest first, so the reverse walk sets the oldest first: for D, C
        // it is C, then D. Each is set by itself, so a missing or refused commit does not undo the
        // others.
        for (auto sha = shas.rbegin(); sha != shas.rend(); ++sha) {
            const int row = todoList_.indexOf(*sha);
            if (row < 0)
                logWarning("Cant find '" + sha->hexString() + "' for " + what);
            else
                setCommand({row}, command);
        }
        reloadTodoList(true);
    };
    // Sets the command while `row` is still right, then moves the row next to its target if this
    // is the opening action and the position is not to be kept. A target not in the list leaves
    // the row where it is.
    const auto placed = [this, isInitial](const Sha& sha, const Sha& target, bool keepPosition, Command command) {
        const int row = todoList_.indexOf(sha);
        if (row < 0)
            return;
        setCommand({row}, command);
        if (isInitial && !keepPosition)
            if (const int targetRow = todoList_.indexOf(target); targetRow >= 0)
                moveItem(row, targetRow);
        reloadTodoList(true);
    };
    std::visit(
        [&](const auto& payload) {
            using Payload = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Payload, Squash>) {
                setAll(payload.shas, Command::squash, "squash");
            } else if constexpr (std::is_same_v<Payload, Drop>) {
                setAll(payload.shas, Command::drop, "drop");
            } else if constexpr (std::is_same_v<Payload, Edit>) {
                if (const int row = todoList_.indexOf(payload.sha); row >= 0) {
                    setCommand({row}, Command::edit);
                    reloadTodoList(true);
                }
            } else if constexpr (std::is_same_v<Payload, Fixup>) {
                placed(payload.sha, payload.target, payload.keepPosition, Command::fixup);
            } else if constexpr (std::is_same_v<Payload, Move>) {
                placed(payload.sha, payload.target, payload.keepPosition, Command::pick);
            } else if constexpr (std::is_same_v<Payload, Reword>) {
                if (const int row = todoList_.indexOf(payload.sha); row >= 0) {
                    // Scrolled into view first, because the popover is placed by the cell's
                    // position on screen.
                    todoTableView->scrollTo(model_->index(row, TodoTableModel::description));
                    showRewordPopover(row);
                }
            } else if (todoList_.size() > 0) {
                selectRows({0});
            }
        },
        action);
}

void RebaseInteractiveController::showRewordPopover(int row)
{
    if (row < 0 || row >= todoList_.size())
        return;
    selectRows({row});
    if (rewordPopover)
        rewordPopover->close();
    // The item is held, not its row number, so a list reordered while the popover is open still
    // gets the message on the right commit.
    rewordItem_ = todoList_.at(row);
    auto* popover = new RewordPopoverController(this);
    rewordPopover = popover;
    popover->todoListItem = *rewordItem_;
    popover->commentCharacter = commentCharacter_;
    popover->setMessage(TodoList::effectiveMessage(*rewordItem_));
    // The keys go back to the list the reword started from.
    const auto close = [this, popover] {
        popover->close();
        activateWindow();
        todoTableView->setFocus(Qt::OtherFocusReason);
    };
    connect(popover, &RewordPopoverController::submitted, this, [this, close] {
        submitRewordPopover();
        close();
    });
    connect(popover, &RewordPopoverController::canceled, this, [this, popover, close] {
        // The command pop-up may already read "reword": show the row as it is again.
        if (rewordPopover == popover)
            reloadTodoList(true);
        close();
    });
    popover->popUp(todoTableView->viewport());
    const QRect cell = todoTableView->visualRect(model_->index(row, TodoTableModel::description));
    popover->move(todoTableView->viewport()->mapToGlobal(cell.bottomLeft()));
}

// Command and message change together, and only here, so a cancelled popover leaves the item as it
// was. An item that has left the list is ignored.
void RebaseInteractiveController::submitRewordPopover()
{
    if (rewordPopover && rewordItem_ && todoList_.indexOf(rewordItem_->sha) >= 0) {
        rewordItem_->command = Command::reword;
        rewordItem_->customMessage = rewordPopover->message();
        reloadTodoList(true);
    }
    rewordItem_.reset();
}

// One selected row shows its commit and none clears the pane; with several rows the pane keeps
// what it showed last.
void RebaseInteractiveController::showSelectedRevision()
{
    const std::vector<int> rows = selectedRows();
    if (!revisionDetailsController)
        return;
    if (rows.empty())
        revisionDetailsController->showNoSelection();
    if (rows.size() != 1)
        return;
    revisionDetailsController->show(input_.gitModule,
                                    std::make_shared<const RevisionDiffTarget::Revision>(todoList_.at(rows.front())->sha));
}

// True means the key is used up; false leaves it to the table. With no selection, or once the
// sheet is locked, the table gets them all.
bool RebaseInteractiveController::handleKey(QKeyEvent* event)
{
    const std::vector<int> rows = selectedRows();
    if (rows.empty() || longOperationInProgress)
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::ControlModifier) {
        if (event->key() == Qt::Key_Down) {
            moveItemsDown(rows, 1);
            return true;
        }
        if (event->key() == Qt::Key_Up) {
            moveItemsUp(rows, 1);
            return true;
        }
        if ((modifiers & Qt::ShiftModifier) && revisionDetailsController) {
            // With Shift held, a layout may report the digit or the sign printed above it, so both
            // are accepted.
            if (event->key() == Qt::Key_1 || event->key() == Qt::Key_Exclam) {
                revisionDetailsController->activateCommitTab();
                return true;
            }
            if (event->key() == Qt::Key_2 || event->key() == Qt::Key_At) {
                revisionDetailsController->activateChangesTab();
                revisionDetailsController->loadFullRevisionDetails();
                return true;
            }
        }
        // Other Control combinations stop here, so Control with S is not taken for the squash
        // letter below.
        return false;
    }
    const QString text = event->text();
    if (text == QLatin1String("r")) {
        // With several rows the key does nothing but still counts as used, which keeps it from the
        // table's search by typing.
        if (rows.size() == 1)
            showRewordPopover(rows.front());
        return true;
    }
    if (const auto command = commandOfKey(text)) {
        setCommand(rows, *command);
        reloadTodoList(true);
        return true;
    }
    return false;
}

} // namespace krel
