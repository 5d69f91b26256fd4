/*
 * Creates one QAction for each row of a table and carries out whichever is triggered on the
 * selected tab of the main window. The action's name ties it all together: it is the object name,
 * the key in `actions_`, what validate() asks the tab about and what perform() chooses the work
 * by. perform() tries the handlers of the services first, then the clone sheet, then
 * performRepositoryCommand(), and last the window commands and views. A name that none of them
 * takes does nothing, so a new row needs a handler or a branch as well.
 */
#include "Window/WindowActions.h"

#include "Commands/CommandSupport.h"
#include "Window/AppDelegate.h"
#include "Window/ConfigureWorkspacesController.h"
#include "Window/KrelWindowController.h"
#include "Window/MainWindow.h"
#include "Appearance/Theme.h"
#include "CommitView/CommitController.h"
#include "CommitView/Menus/FileListCommands.h"
#include "Commands/Branch/CreateBranch.h"
#include "Commands/Files/RevealRepositoryInFinder.h"
#include "Commands/Patch/ApplyPatch.h"
#include "Commands/Tools/OpenRepositoryInExternalEditor.h"
#include "Commands/Tools/OpenRepositoryInTerminal.h"
#include "Commands/Reference/ToggleActiveBranchFilter.h"
#include "Commands/Remote/Fetch.h"
#include "Commands/Remote/Pull.h"
#include "Commands/Remote/Push/Push.h"
#include "Commands/Clone/ShowCloneSheetCommand.h"
#include "Commands/Stash/SaveStash.h"
#include "Commands/Tag/CreateTag.h"
#include "Commands/Worktree/AddWorktree.h"
#include "Git/Refs/RepositoryReferences.h"
#include "RepositoryTab/RevisionListInput.h"
#include "RevisionDetails/RevisionDetailsController.h"
#include "Widgets/Menus/AlternateMenuItems.h"

#include <QAction>
#include <QGuiApplication>
#include <QPointer>
#include <QSplitter>

namespace krel {

namespace {

// One row of the table below. `name` is compared as text further down, so renaming a row means
// renaming it there too. `title` goes through tr() when the action is created.
struct ActionSpec {
    const char* name;
    const char* title;
    // Key sequences need the running application, so the table keeps their parts.
    QKeySequence::StandardKey standardKey = QKeySequence::UnknownKey;
    // Key and modifiers combined into one number. 0 means none, and then `standardKey` decides.
    int key = 0;
    // A second key for the same work, where a context or toolbar menu shows another one.
    int otherKey = 0;
};

// Names must be unique, since a later row would replace an earlier one in `actions_`. A name
// ending in "Alternate" needs no branch of its own: performRepositoryCommand() cuts the ending off
// and runs the base command without its sheet.
const ActionSpec actionSpecs[] = {
    {"openRepository", "Open…"},
    {"performFindPanelAction", "Find…", QKeySequence::Find, 0},
    {"openRepositoryInExternalEditor", "Open in External Editor"},
    {"createNewBranch", "New Branch…"},
    {"showFeedbackSheet", "Send Feedback…"},
    {"showCreateNewRepositorySheet", "New Repository…"},
    {"showCloneSheet", "Clone…"},
    {"showAccountsSheet", "Accounts…"},
    {"showNotifications", "Notifications…"},
    {"showConfigureSshKeysSheet", "SSH Keys…"},
    {"showFetchSheet", "Fetch…", QKeySequence::UnknownKey, int((Qt::CTRL | Qt::SHIFT | Qt::Key_F).toCombined())},
    {"showPullSheet", "Pull…", QKeySequence::UnknownKey, int((Qt::CTRL | Qt::SHIFT | Qt::Key_L).toCombined())},
    {"showPushSheet", "Push…", QKeySequence::UnknownKey, int((Qt::CTRL | Qt::SHIFT | Qt::Key_P).toCombined())},
    {"saveStash", "Stash…", QKeySequence::UnknownKey, int((Qt::CTRL | Qt::SHIFT | Qt::Key_S).toCombined()),
     int((Qt::CTRL | Qt::SHIFT | Qt::Key_H).toCombined())},
    // The same work without its sheet. Shift already belongs to the sheets' keys, so Alt joins it.
    {"showFetchSheetAlternate", "Fetch", QKeySequence::UnknownKey, int((Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_F).toCombined())},
    {"showPullSheetAlternate", "Pull", QKeySequence::UnknownKey, int((Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_L).toCombined())},
    {"showPushSheetAlternate", "Push", QKeySequence::UnknownKey, int((Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_P).toCombined())},
    {"saveStashAlternate", "Stash"},
    {"showCommitView", "Local Changes", QKeySequence::UnknownKey, int((Qt::CTRL | Qt::Key_1).toCombined())},
    {"showAllCommitsView", "All Commits", QKeySequence::UnknownKey, int((Qt::CTRL | Qt::Key_2).toCombined())},
    {"showAllCommitsCommitDetailsView", "Commit Details", QKeySequence::UnknownKey, int((Qt::CTRL | Qt::Key_3).toCombined())},
    {"showAllCommitsCommitChangesView", "Commit Changes", QKeySequence::UnknownKey, int((Qt::CTRL | Qt::Key_4).toCombined())},
    {"showAllCommitsCommitFileTreeView", "Commit File Tree", QKeySequence::UnknownKey, int((Qt::CTRL | Qt::Key_5).toCombined())},
    {"showHeadRevision", "Go to HEAD", QKeySequence::UnknownKey, int((Qt::CTRL | Qt::Key_0).toCombined())},
    {"toggleShowReflogInRevisionList", "Show Lost Commits (Reflog)"},
    {"toggleReferenceFilter", "Filter by Active Branch"},
    {"toggleHideTagsInRevisionList", "Hide Tags"},
    {"toggleHideStashesInRevisionList", "Hide Stashes"},
    {"toggleShowFirstParent", "Collapse All Merges"},
    {"refresh", "Refresh", QKeySequence::Refresh, 0},
    {"showQuickLaunchCheckout", "Quick Checkout…"},
    {"showQuickOpenWindow", "Quick Launch", QKeySequence::UnknownKey, int((Qt::CTRL | Qt::SHIFT | Qt::Key_O).toCombined())},
    // The keys the context menus show beside New Branch… and New Tag….
    {"showCreateBranchSheet", "Create Branch…", QKeySequence::UnknownKey, int((Qt::CTRL | Qt::SHIFT | Qt::Key_B).toCombined())},
    {"showCreateTagSheet", "Create Tag…", QKeySequence::UnknownKey, int((Qt::CTRL | Qt::SHIFT | Qt::Key_T).toCombined())},
    {"showAddWorktreeSheet", "Add Worktree…"},
    {"applyPatch", "Apply Patch…"},
    {"bisectStart", "Start Bisect"},
    // The keys the toolbar's Open in menu shows.
    {"revealRepositoryInFinder", "Show in File Manager", QKeySequence::UnknownKey,
     int((Qt::CTRL | Qt::ALT | Qt::Key_O).toCombined())},
    {"openRepositoryInTerminal", "Open in Terminal", QKeySequence::UnknownKey,
     int((Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_T).toCombined())},
    {"showRepositorySettingsSheet", "Repository Settings…"},
    {"showRepositoryStatisticsSheet", "Statistics…"},
    {"showRepositoryOverviewSheet", "Overview…"},
    {"showBenchmarkSheet", "Benchmark…"},
    {"showConfigureWorkspacesSheet", "Configure…"},
};

} // namespace

// The window is the parent of this object and of the actions, so all of them go away with it, and
// `actions_` owns nothing.
WindowActions::WindowActions(MainWindow* window, const InterfaceServices& services)
    : QObject(window)
    , window_(window)
    , services_(services)
{
    for (const ActionSpec& spec : actionSpecs) {
        const QString name = QString::fromLatin1(spec.name);
        auto* action = new QAction(tr(spec.title), window);
        action->setObjectName(name);
        // `key` wins over `standardKey`; with neither, the sequence is empty and the action has no
        // shortcut. The first entry is the one QAction::shortcut() returns, so `otherKey` must
        // come after it. For "saveStash" that gives Ctrl+Shift+S first and Ctrl+Shift+H second.
        QList<QKeySequence> keys{spec.key ? QKeySequence(spec.key) : QKeySequence(spec.standardKey)};
        if (spec.otherKey)
            keys.append(QKeySequence(spec.otherKey));
        action->setShortcuts(keys);
        // The name is captured by value because the loop variable is gone by the time the action
        // is triggered.
        connect(action, &QAction::triggered, this, [this, name] { perform(name); });
        actions_.insert(name, action);
    }
    // value() returns a null pointer for an unknown name and the result is used at once, so each
    // name listed here must have a row in the table.
    for (const auto& [name, image] : {std::pair{"refresh", "RefreshIcon"}, std::pair{"showFetchSheet", "FetchIcon"},
                                      std::pair{"showPullSheet", "PullIcon"}, std::pair{"showPushSheet", "PushIcon"},
                                      std::pair{"saveStash", "StashIcon"}})
        actions_.value(QString::fromLatin1(name))->setIcon(Theme::image(QString::fromLatin1(image)));
    actions_.value(QStringLiteral("openRepository"))->setIcon(Theme::image(QStringLiteral("NSFolder")));
}

// With a tab, the tab decides by name for each action. Without one everything stays enabled, and
// perform() has to cope with the missing tab.
void WindowActions::validate(KrelWindowController* controller)
{
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it)
        it.value()->setEnabled(!controller || controller->validateUserInterfaceItem(it.key()));
}

// Runs the work behind a name. The first step that takes the name ends the search, so the order of
// the steps matters.
void WindowActions::perform(const QString& name)
{
    auto* controller = window_->selectedWindow();
    // A handler from the services goes before the built-in branches and replaces one of the same
    // name. It is called even when no tab is selected, so it must accept a null controller.
    if (const auto handler = services_.windowActions.constFind(name); handler != services_.windowActions.constEnd()) {
        (*handler)(controller);
        return;
    }
    // Placed before the repository commands because cloning does not need a repository open in the
    // tab.
    if (name == QLatin1String("showCloneSheet")) {
        // On the tab: its job queue runs the clone.
        ShowCloneSheetCommand::execute(controller);
        return;
    }
    // Asked only when the tab has a repository. A false result means that the name is not one of
    // its commands, and the search goes on below.
    if (RepositoryController* repository = controller ? controller->repositoryController() : nullptr;
        repository && performRepositoryCommand(repository, name))
        return;
    // showHeadRevision() uses the repository without a check, so it is tested here. The name is
    // consumed either way.
    if (name == QLatin1String("showHeadRevision")) {
        if (controller && controller->repositoryController())
            showHeadRevision(controller);
    } else if (name == QLatin1String("openRepository")) {
        AppDelegate::instance().showOpenPanel();
    } else if (name == QLatin1String("refresh")) {
        if (controller)
            controller->refreshContent(true);
    } else if (name == QLatin1String("performFindPanelAction")) {
        if (RepositoryController* repository = controller ? controller->repositoryController() : nullptr)
            repository->toggleFindPanel();
    } else if (name == QLatin1String("showConfigureWorkspacesSheet")) {
        if (controller)
            ConfigureWorkspacesController::show(controller);
    } else if (controller && controller->repositoryController()) {
        // What remains are the views, which need an open repository. Without one the name is
        // dropped.
        showView(controller, name);
    }
}

// Shows or toggles a view of the repository. The controller must have a repository, which
// perform() has checked. Names that match no branch are ignored.
void WindowActions::showView(KrelWindowController* controller, const QString& name)
{
    RepositoryController* repository = controller->repositoryController();
    if (name == QLatin1String("showCommitView")) {
        repository->showCommitView(false);
    } else if (name == QLatin1String("showAllCommitsView")) {
        repository->showRevisionList();
        // Also when the list already showed, wherever the keys were.
        repository->giveKeysToShownView();
    } else if (name == QLatin1String("toggleShowReflogInRevisionList")) {
        // While the commit view is on screen the same command lists ignored files instead.
        auto* commitView = qobject_cast<CommitController*>(repository->commitView());
        // The cast gives null when there is no commit view. The other two tests make sure that it
        // is really the view on show: it is not hidden itself, and the split view with the
        // revision list is.
        if (commitView && !repository->isCommitViewHidden() && repository->contentSplitView()->isHidden())
            FileListCommands::toggleShowIgnoredFiles(repository, *commitView->stageFileViewController());
        else
            repository->toggleShowReflog();
    } else if (name == QLatin1String("toggleHideTagsInRevisionList")) {
        repository->toggleHideTags();
    } else if (name == QLatin1String("toggleHideStashesInRevisionList")) {
        repository->toggleHideStashes();
    } else if (name == QLatin1String("toggleShowFirstParent")) {
        // The prefix covers the three tabs of the commit details. "showAllCommitsView" does not
        // start with it, as it goes on with "View" where the prefix has "Commit".
        repository->toggleShowFirstParent();
    } else if (name.startsWith(QLatin1String("showAllCommitsCommit"))) {
        // The list comes on screen before one of its detail tabs is chosen. If there are no
        // details, the list is still shown and the command ends there.
        repository->showRevisionList();
        RevisionDetailsController* details = controller->revisionDetails();
        if (!details)
            return;
        if (name == QLatin1String("showAllCommitsCommitDetailsView")) {
            details->activateCommitTab();
        } else if (name == QLatin1String("showAllCommitsCommitChangesView")) {
            details->activateChangesTab();
            // Only the changes tab asks for the full details here; the other two are just
            // activated.
            details->loadFullRevisionDetails();
        } else if (name == QLatin1String("showAllCommitsCommitFileTreeView")) {
            details->activateFileTreeTab();
        }
        // Comes after the switch, so that the keys go to the tab just chosen and not to the one
        // before it.
        details->giveKeysToActiveTab();
    }
}

// Brings up the revision list, selects the HEAD commit in it and marks the current branch in the
// sidebar. The controller must have a repository.
void WindowActions::showHeadRevision(KrelWindowController* controller)
{
    RepositoryController* repository = controller->repositoryController();
    repository->showRevisionList();
    const RepositoryDataPtr& data = repository->document()->repositoryData();
    // There may be no HEAD commit to select. The list is shown all the same, and the sidebar still
    // goes to the current branch.
    if (const std::optional<Sha> head = RepositoryReferences::headSha(data.get()))
        repository->selectRevision(*head, std::nullopt, true);
    if (SidebarController* sidebar = controller->sidebar())
        sidebar->selectCurrentBranch();
}

// Returns true when the name is one of the commands here, even if the command then had nothing to
// do, and false to let perform() look further.
bool WindowActions::performRepositoryCommand(RepositoryController* repository, const QString& name)
{
    static const QString alternate = QStringLiteral("Alternate");
    // An alternate item, or a click with exactly the alternate key held, asks for the form without a sheet.
    const bool direct = name.endsWith(alternate) || QGuiApplication::keyboardModifiers() == alternateModifier;
    // "showFetchSheetAlternate" loses its last nine characters and becomes "showFetchSheet", so
    // both forms share one branch below. Only fetch, pull, push and stash look at `direct`; for
    // the other commands a held key changes nothing.
    const QString base = name.endsWith(alternate) ? name.chopped(alternate.size()) : name;
    if (base == QLatin1String("showFetchSheet")) {
        Fetch::execute(CommandSupport::hostOf(repository), nullptr, direct);
    } else if (base == QLatin1String("showPullSheet")) {
        Pull::execute(CommandSupport::hostOf(repository), nullptr, direct);
    } else if (base == QLatin1String("showPushSheet")) {
        // Push has a function of its own for going without the sheet, where fetch, pull and stash
        // take a flag.
        if (direct)
            Push::pushAtOnce(CommandSupport::hostOf(repository));
        else
            Push::execute(CommandSupport::hostOf(repository));
    } else if (base == QLatin1String("saveStash")) {
        SaveStash::execute(CommandSupport::hostOf(repository), direct);
    } else if (base == QLatin1String("createNewBranch")) {
        // No starting commit is passed, unlike "showCreateBranchSheet" below, which hands over the
        // selected one.
        CreateBranch::execute(CommandSupport::hostOf(repository));
    } else if (base == QLatin1String("showCreateBranchSheet") || base == QLatin1String("showCreateTagSheet")) {
        // The keys the selected commit's menu names start at that commit, not at HEAD.
        const bool tag = base == QLatin1String("showCreateTagSheet");
        // QPointer becomes null when the tab is destroyed. A commit handed over after that is
        // dropped instead of being used on a tab that no longer exists.
        QPointer<RepositoryController> tab(repository);
        // Everything is captured by value, as the callback may outlive this call. `point` can be
        // moved in both branches because only one of them runs.
        repository->revisionListInput().withSelectedCommit([tab, tag](GitPointPtr point) {
            if (!tab)
                return;
            if (tag)
                CreateTag::execute(CommandSupport::hostOf(tab), std::move(point));
            else
                CreateBranch::execute(CommandSupport::hostOf(tab), std::move(point));
        });
    } else if (base == QLatin1String("showAddWorktreeSheet")) {
        AddWorktree::execute(CommandSupport::hostOf(repository));
    } else if (base == QLatin1String("toggleReferenceFilter")) {
        ToggleActiveBranchFilter::execute(CommandSupport::hostOf(repository));
    } else if (base == QLatin1String("applyPatch")) {
        ApplyPatch::execute(CommandSupport::hostOf(repository));
    } else if (base == QLatin1String("revealRepositoryInFinder")) {
        RevealRepositoryInFinder::execute(CommandSupport::hostOf(repository));
    } else if (base == QLatin1String("openRepositoryInTerminal")) {
        OpenRepositoryInTerminal::execute(CommandSupport::hostOf(repository));
    } else if (base == QLatin1String("openRepositoryInExternalEditor")) {
        // The item names its editor by kind; an item that names none opens nothing.
        const QVariant editor = action(name) ? action(name)->data() : QVariant();
        // isValid() must come first: toInt() gives 0 for an item without data, which would pass
        // the range test as the first kind. The range test keeps the cast to Kind within the known
        // values, so a kind added after zedPreview is not opened until the bound is raised. The
        // repository also needs its git module, whose path is what the editor opens.
        if (editor.isValid() && editor.toInt() >= 0 && editor.toInt() <= int(ExternalRepositoryEditor::Kind::zedPreview) &&
            repository->document()->gitModule())
            OpenRepositoryInExternalEditor::execute(repository->document()->gitModule()->path(),
                                                    ExternalRepositoryEditor(ExternalRepositoryEditor::Kind(editor.toInt())),
                                                    CommandSupport::hostOf(repository));
    } else {
        // Not a repository command: perform() goes on with the window commands and views.
        return false;
    }
    // Also reached when no editor was opened above, so that perform() does not try the name again.
    return true;
}

} // namespace krel
