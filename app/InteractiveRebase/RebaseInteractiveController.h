#pragma once

#include "Sheets/BranchJobSheet.h"
#include "InteractiveRebase/TodoList.h"
#include "Git/Commands/Submodules/Submodules.h"
#include "Git/History/InteractiveRebaseAction.h"
#include "Git/Refs/GitPoint.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Repository/GitModule.h"
#include "Runs/Environment/RebaseEditorChannel.h"

#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QSplitter;

namespace krel {
class GitPointView;
class InputEventHandlerTableView;
class RewordPopoverController;

class AuthorAvatars;
class BusyIndicator;
class RevisionDetailsController;
class TodoRowDelegate;
class TodoTableModel;
class RepositoryController;

struct InteractiveRebaseSheetInput {
    QPointer<RepositoryController> repositoryController;
    GitModulePtr gitModule;
    LocalBranchPtr sourceBranch; // checked out
    GitPointPtr destination;     // null: from the root
    InteractiveRebaseAction::Action initialAction;
    SubmodulesToUpdate submodulesToUpdate;
};

// Runs an interactive rebase of the checked-out branch with the todo-editor helper as git's
// editors: git's list arrives through the helper, the user edits it here, and Start writes it
// back (with the messages the helper hands git) and lets git go on. The sheet ends when git does.
class RebaseInteractiveController : public BranchJobSheet {
    Q_OBJECT
public:
    explicit RebaseInteractiveController(InteractiveRebaseSheetInput input, QWidget* parent = nullptr);
    ~RebaseInteractiveController() override;

    QPointer<QSplitter> contentSplitView;
    QPointer<QWidget> revisionDetailsContainer;
    QPointer<InputEventHandlerTableView> todoTableView;
    QPointer<GitPointView> sourceGitPointView;
    QPointer<GitPointView> destinationGitPointView;
    QPointer<QCheckBox> createBackupCheckBox;
    QPointer<BusyIndicator> busyIndicator;
    QPointer<RevisionDetailsController> revisionDetailsController;
    QPointer<RewordPopoverController> rewordPopover;

    TodoList& todoList() { return todoList_; }
    bool isTodoListLoaded() const { return loaded_; }

    // `backup/<branch>-YYYYMMDD-HHMMSS` in local time.
    static QString backupBranchName(const QString& branch, const QDateTime& time);

    void performAction(const InteractiveRebaseAction::Action& action, bool isInitial);
    void reloadTodoList(bool keepSelection);
    // Refused (and nothing changed) when a squash or fixup would have no older row to fold into.
    bool setCommand(const std::vector<int>& rows, InteractiveRebaseCommand command);
    // The row pop-up's choice: a command (tags 0 to 5), move up (7) or down (8).
    void rebaseCommandChanged(int row, int tag);
    void moveItemsUp(const std::vector<int>& rows, int by);
    void moveItemsDown(const std::vector<int>& rows, int by);
    void moveItem(int row, int nextToRow);
    void showRewordPopover(int row);
    void submitRewordPopover();
    std::vector<int> selectedRows() const;

    // Start.
    void submit() override;
    // Cancel: asks first when the list was changed.
    void cancelSheet() override;
    // The list was changed and not yet handed to git.
    bool hasUnsavedList() const;
    // Cancels as Cancel does; `canceled` runs once git was told to stop.
    void cancelAsking(std::function<void()> canceled);

signals:
    void todoListLoaded();
    // git goes on (true) or stops (false).
    void released(bool finish);

protected:
    void sheetDidAppear() override;

private:
    void prepareTodoListForRebase(const QString& todoPath, const RebaseEditorChannel::Answer& answer);
    void release(bool finish);
    void cancelInteractiveRebase();
    // Until git ends: the list is in git's hands.
    // Writes the list (after the backup branch, when asked for) and lets git go on with it.
    void startRebase();
    void lockWhileGitRuns();
    void rebaseFinished(const GitResult<std::monostate>& outcome);
    void selectRows(const std::vector<int>& rows);
    void showSelectedRevision();
    bool handleKey(QKeyEvent* event);

    const InteractiveRebaseSheetInput input_;
    TodoList todoList_;
    TodoTableModel* model_ = nullptr;
    AuthorAvatars* avatars_ = nullptr;
    TodoRowDelegate* delegate_ = nullptr;
    QString todoListPath_;
    QString token_;
    RebaseEditorChannel::Answer answer_;
    TodoList::Item rewordItem_;
    bool loaded_ = false;
    // What stopped the rebase before git could (a list not read or not written).
    std::optional<ResultError> failure_;
    const std::shared_ptr<std::atomic_bool> irCanceled_ = std::make_shared<std::atomic_bool>(false);
    std::optional<QChar> commentCharacter_;
};

} // namespace krel
