/*
 * Exercises commands that act on a whole window or its repository: creating and opening
 * repositories, shared custom commands, the settings sheet and website items, plus two git helpers
 * for status and init. Most tests open a tab on a throwaway repository, run a command on its
 * window, answer the panel or sheet that appears, and then check the disk, the tabs or a menu's
 * layout. Panels and alerts are found by object name or class among the window's children, where
 * closed ones can linger, so the helpers and tests take care not to pick up an old one. Nearly
 * every effect comes later than the call that causes it and is waited for.
 */
#include "CommandsTestSupport.h"

#include "Commands/CommandSupport.h"
#include "Commands/Custom/CustomCommandMenuItems.h"
#include "Commands/Windows/OpenRepositoryWebsite.h"
#include "CustomCommands/RunSharedCustomCommandConfirmationController.h"
#include "Git/Commands/Repository/Repository.h"
#include "Git/Commands/RepositoryStatus/Status.h"
#include "Git/CustomCommands/CustomCommandAction.h"
#include "Git/CustomCommands/CustomCommandManager.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "RepositoryManager/OpenRepositoryAlertController.h"
#include "RepositorySettings/RepositorySettingsController.h"
#include "Sheets/ErrorWindowController.h"
#include "Window/MainWindow.h"
#include "Window/WindowActions.h"
#include "ui/GivenServices.h"
#include "WindowCommands/ShowCreateRepositorySheetCommand.h"
#include "WindowCommands/ShowOpenRepositorySheetCommand.h"
#include "support/TestWaitsHere.h"
#include "ui/HeldDraftSaves.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

namespace krel::test {
namespace {

// Its helpers stand in for the user: one answers a folder panel, one waits for a sheet, one turns
// a menu into text that can be compared.
class WindowAndCustomCommandsTest : public CommandsTest {
protected:
    // Chooses `folder` in the window's folder panel of that name.
    static bool chooseFolder(QWidget* window, const QString& panelName, const std::string& folder)
    {
        QFileDialog* panel = nullptr;
        if (!waitFor([&] { return (panel = window->findChild<QFileDialog*>(panelName)) != nullptr; }))
            return false;
        // A panel that has been answered may live on for a while. Without its name it can't be
        // found again when the next call looks for a panel of the same name.
        panel->setObjectName(QString());
        panel->selectFile(QString::fromStdString(folder));
        // QFileDialog makes done() protected, while it is public in QDialog. The call is virtual,
        // so the file dialog's own version still runs and reports the chosen folder.
        static_cast<QDialog*>(panel)->done(QDialog::Accepted);
        return true;
    }

    // After a timeout this returns whatever the last look found: null if there is no such child,
    // but possibly a sheet that is not visible. findChild sees only one match, so it suits windows
    // without a leftover sheet of the same class.
    template <class Sheet>
    static Sheet* waitForSheetOn(QWidget* window)
    {
        Sheet* sheet = nullptr;
        waitFor([&] { return (sheet = window->findChild<Sheet*>()) != nullptr && sheet->isVisible(); });
        return sheet;
    }

    // Writes one entry per item: "-" for a separator, " (disabled)" after a disabled item, and a
    // submenu's items in brackets by recursion. A menu Build with Debug and Release gives
    // "Build>[Debug,Release]".
    static QStringList menuLayout(const QMenu& menu)
    {
        QStringList list;
        for (const QAction* item : menu.actions()) {
            QString text = item->isSeparator() ? QStringLiteral("-") : item->text() + (item->isEnabled() ? "" : " (disabled)");
            if (item->menu())
                text += ">[" + menuLayout(*item->menu()).join(u',') + "]";
            list << text;
        }
        return list;
    }
};

// Two folders are refused with a reason, then a fresh folder inside the source folder is accepted:
// the refusal is for the source folder itself, not for what lies in it.
TEST_F(WindowAndCustomCommandsTest, NewRepositoryRefusesTheSourceFolderAndAnExistingRepository)
{
    const TempDir source;
    TestRepo existing;
    RepositoryList& list = RepositoryList::shared();
    const QStringList saved = list.sourceDirs();
    list.setSourceDirs({QString::fromStdString(source.path())});
    // The list is shared by the whole process. The guard puts the old folders back even when an
    // ASSERT leaves the test early.
    const auto restore = qScopeGuard([&] { list.setSourceDirs(saved); });
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    KrelWindowController* window = tabOf(controller);

    // Runs the command once and returns the alert's explanation, or an empty string if no alert
    // came, which then fails the caller's comparison. It uses EXPECT because ASSERT can't be used
    // in a function that returns a value.
    const auto refusal = [&](const std::string& folder) {
        ShowCreateRepositorySheetCommand::execute(window);
        EXPECT_TRUE(chooseFolder(window, QStringLiteral("createRepositoryPanel"), folder));
        QMessageBox* alert = nullptr;
        if (!waitFor([&] { return (alert = window->findChild<QMessageBox*>(QStringLiteral("createRepositoryAlert"))); }))
            return QString();
        // Loses its name for the same reason as the folder panel: the second refusal must find its
        // own alert. The text is read before the alert is closed.
        alert->setObjectName(QString());
        const QString text = alert->informativeText();
        alert->done(0);
        return text;
    };
    EXPECT_TRUE(refusal(source.path()).startsWith("It's not a good idea to make your source folder a repository."));
    EXPECT_TRUE(refusal(existing.path()).startsWith("The selected path is already a git repository."));

    const std::string fresh = source.file("fresh");
    QDir().mkpath(QString::fromStdString(fresh));
    ShowCreateRepositorySheetCommand::execute(window);
    ASSERT_TRUE(chooseFolder(window, QStringLiteral("createRepositoryPanel"), fresh));
    ASSERT_TRUE(waitFor([&] { return QFileInfo(QString::fromStdString(fresh + "/.git")).isDir(); }));
    // The new repository gets a tab of its own; the one shown before stays.
    ASSERT_TRUE(waitFor([&] {
        const QStringList paths = tabPaths(window->mainWindow());
        // Paths are compared as QDir, so a difference such as a trailing slash does not matter.
        return std::any_of(paths.begin(), paths.end(),
                           [&](const QString& path) { return QDir(path) == QDir(QString::fromStdString(fresh)); });
    }));
    EXPECT_EQ(window->repositoryController(), controller);
    EXPECT_EQ(QDir(controller->document()->gitModule()->path()), QDir(QString::fromStdString(repo.path())));
    // Exactly two tabs: the first repository and the fresh one. The refused folders opened none.
    EXPECT_EQ(tabPaths(window->mainWindow()).size(), 2);
}

// With two windows open, the tab has to appear in the window whose command was used, even though
// the other was opened later.
TEST_F(WindowAndCustomCommandsTest, NewRepositoryOpensInTheWindowItWasChosenIn)
{
    const TempDir folder;
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    KrelWindowController* window = tabOf(controller);
    // Another window shows the repository manager; the user works in the first one.
    KrelWindowController* other = manager().openNewWindow();
    // Makes sure that there really are two windows; with a shared one the test would prove
    // nothing.
    ASSERT_NE(other->mainWindow(), window->mainWindow());
    window->mainWindow()->show();
    window->mainWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->mainWindow()));

    const std::string fresh = folder.file("fresh");
    QDir().mkpath(QString::fromStdString(fresh));
    ShowCreateRepositorySheetCommand::execute(window);
    ASSERT_TRUE(chooseFolder(window, QStringLiteral("createRepositoryPanel"), fresh));
    // Allows 10 seconds for creating and opening, and prints the tabs present if the count is not
    // reached.
    ASSERT_TRUE(waitFor([&] { return tabPaths(window->mainWindow()).size() == 2; }, 10000))
        << tabPaths(window->mainWindow()).join(", ").toStdString();
    EXPECT_EQ(QDir(tabPaths(window->mainWindow()).last()), QDir(QString::fromStdString(fresh)));
    // `-C` makes git run in the fresh folder instead of the first repository. "true" shows a
    // repository with a work tree, not a bare one.
    EXPECT_EQ(repo.git({"-C", fresh, "rev-parse", "--is-inside-work-tree"}), "true\n");
}

// A new repository's tab reads its settings at once, while the disk still writes a message typed
// in another repository: the GUI thread does not wait for that save.
TEST_F(WindowAndCustomCommandsTest, ANewRepositoryOpensWhileAnotherRepositorysDraftIsStillBeingSaved)
{
    const TempDir folder;
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    KrelWindowController* window = tabOf(controller);
    window->mainWindow()->show();
    window->mainWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->mainWindow()));
    // Has to exist before the message is kept, so that the save it triggers is the one held back.
    HeldDraftSaves saves;
    DraftSaves::keepMessage(controller->document()->gitModule(), QStringLiteral("Typed in the first repository"));

    const std::string fresh = folder.file("fresh");
    QDir().mkpath(QString::fromStdString(fresh));
    ShowCreateRepositorySheetCommand::execute(window);
    ASSERT_TRUE(chooseFolder(window, QStringLiteral("createRepositoryPanel"), fresh));
    ASSERT_TRUE(waitFor([&] { return tabPaths(window->mainWindow()).size() == 2; }, 10000));
    // The order is the point: the tab is already there while the save is still held. Had opening
    // waited for the save, the tab could not have come before release().
    EXPECT_TRUE(saves.holding()) << "the tab waited for the save";
    saves.release();
    EXPECT_TRUE(waitFor([&] {
        // Loads the settings again on each poll instead of asking the open module, so the message
        // must have reached the disk.
        return testWaitsFor([&] { return RepositorySettings::load(*controller->document()->gitModule()); })->values().draftMessage ==
               "Typed in the first repository";
    }));
}

// Declining must leave the folder untouched, and accepting must create a repository and open it.
// The first folder is handed over directly, the second goes through the command's folder panel.
TEST_F(WindowAndCustomCommandsTest, OpeningAFolderWithoutARepositoryOffersToInitialiseIt)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    KrelWindowController* window = tabOf(controller);
    const TempDir folder;
    const std::string declined = folder.file("declined");
    const std::string accepted = folder.file("accepted");
    for (const std::string& path : {declined, accepted})
        QDir().mkpath(QString::fromStdString(path));

    ShowOpenRepositorySheetCommand::openFolder(window, QString::fromStdString(declined));
    auto* alert = waitForSheetOn<OpenRepositoryAlertController>(window);
    ASSERT_TRUE(alert);
    alert->cancel();
    // The declined sheet may be deleted while events are processed. The pointer is cleared so that
    // the wait further down, which reads `alert` when it finds no visible sheet, can't touch a
    // deleted one.
    alert = nullptr;
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(declined + "/.git")));

    ShowOpenRepositorySheetCommand::execute(window);
    ASSERT_TRUE(chooseFolder(window, QStringLiteral("openRepositoryPanel"), accepted));
    // The declined sheet may linger, hidden, until deleted.
    ASSERT_TRUE(waitFor([&] {
        for (auto* shown : window->findChildren<OpenRepositoryAlertController*>())
            if (shown->isVisible())
                alert = shown;
        return alert && alert->isVisible();
    }));
    alert->submit();
    ASSERT_TRUE(waitFor([&] { return QFileInfo(QString::fromStdString(accepted + "/.git")).isDir(); }));
    ASSERT_TRUE(waitFor([&] { return tabPaths(window->mainWindow()).contains(QString::fromStdString(accepted)); }));
}

// Saves commands whose names contain slashes, checks how they become submenus, then runs two of
// them to see that trust given once covers the next.
TEST_F(WindowAndCustomCommandsTest, CustomCommandSubmenusMergeAndTrustIsAskedOnce)
{
    giveWindowCommands();
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    // Each command is shared, which is what brings up the question of trust, and appends a line
    // with one x to ran.txt, so runs can be counted.
    const auto command = [](const char* name, CustomCommand::OS os = CustomCommand::OS::any) {
        auto made = std::make_shared<CustomCommand>();
        made->name = QString::fromUtf8(name);
        made->os = os;
        made->shared = true;
        made->action = CustomCommandAction::sh(QStringLiteral("echo x >> ran.txt"), false);
        return CustomCommandPtr(made);
    };
    CustomCommandManager::saveRepositoryCommands({command("Build/Debug"), command("Build/Release"), command("build/Test"),
                                                  command("Windows only", CustomCommand::OS::windows),
                                                  command("Mac/Only", CustomCommand::OS::mac),
                                                  command("Linux/Only", CustomCommand::OS::linux)},
                                                 *controller->document()->gitModule());
    // Set before the refresh, so that it covers the custom commands just saved behind the
    // document's back.
    controller->document()->invalidatedSubdomains = Subdomain::customCommands;
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));

    QMenu menu;
    // A submenu that was there before the commands is not theirs to join.
    menu.addMenu(QStringLiteral("Build"))->addAction(QStringLiteral("Own"));
    CustomCommandMenuItems::addMenuItems(&menu, CommandSupport::hostOf(controller));
    // "build/Test" joins the Build submenu despite its lower-case b, and the menu's own Build
    // stays separate with its one item. The Windows command does not appear, while the Mac one
    // does.
    EXPECT_EQ(menuLayout(menu),
              (QStringList{"Build>[Own]", "Build>[Debug,Release,Test]", "Linux>[Only]", "Mac>[Only]"}));

    const QString ran = QString::fromStdString(repo.file("ran.txt"));
    // Counts the x characters. A file that can't be opened counts as 0, which is the state before
    // the first run.
    const auto runs = [&] {
        QFile file(ran);
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('x')) : 0;
    };
    // Index 1 is the submenu made for the commands; index 0 is the Build that was there before,
    // with Own in it.
    QMenu* build = menu.actions().at(1)->menu();
    build->actions().at(0)->trigger();
    auto* question = waitForSheetOn<RunSharedCustomCommandConfirmationController>(tabOf(controller));
    ASSERT_TRUE(question);
    question->trustThisRepositoryCheckbox()->setChecked(true);
    question->submit();
    // Waiting for the first run before triggering the second keeps the two apart and makes sure
    // the trust was given by then.
    ASSERT_TRUE(waitFor([&] { return runs() == 1; }));
    build->actions().at(1)->trigger();
    ASSERT_TRUE(waitFor([&] { return runs() == 2; }));
    // Trusted now: the second command ran without a question.
    for (const auto* sheet : tabOf(controller)->findChildren<RunSharedCustomCommandConfirmationController*>())
        EXPECT_FALSE(sheet->isVisible());
    ASSERT_TRUE(waitForRefresh(controller));
}

// Reaches the same settings sheet in two ways: through the window's action, and through the button
// an error offers when git does not know who commits.
TEST_F(WindowAndCustomCommandsTest, SettingsOpenFromTheWindowActionAndTheIdentityRepair)
{
    giveWindowCommands();
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    KrelWindowController* window = tabOf(controller);
    // The error carries git's own complaint about an unknown identity; the repair button expected
    // below belongs to that case.
    const ResultError identity =
        ResultError::gitCommitFailed(nullptr, QStringLiteral("m"), false, false, QStringLiteral("*** Please tell me who you are"));

    // The real settings sheet opens on the tab; the user cancels it with its button.
    const auto openedAndCancelled = [&] {
        RepositorySettingsController* settings = nullptr;
        if (!waitFor([&] {
                settings = qobject_cast<RepositorySettingsController*>(window->visibleSheet());
                // The cast gives null for any other sheet, so only the settings sheet with its
                // Cancel button in place ends the wait.
                return settings && settings->isVisible() && settings->cancelButton;
            }))
            return false;
        QTest::mouseClick(settings->cancelButton, Qt::LeftButton);
        // The sheet has to be gone and the refresh finished before the second way is tried, or the
        // first sheet could be taken for the second.
        return waitFor([&] { return !window->visibleSheet(); }) && waitForRefresh(controller);
    };
    WindowActions* actions = window->mainWindow()->actions();
    // Brings the actions up to date for this tab; only then does isEnabled say something about it.
    actions->validate(window);
    QAction* settings = actions->action(QStringLiteral("showRepositorySettingsSheet"));
    ASSERT_TRUE(settings->isEnabled());
    settings->trigger();
    ASSERT_TRUE(openedAndCancelled());

    ErrorWindowController* sheet = window->showError(identity);
    ASSERT_TRUE(waitFor([&] { return sheet->firstButton()->isVisible(); }));
    EXPECT_EQ(sheet->firstButton()->text(), "Setup identity for this repository");
    QTest::mouseClick(sheet->firstButton(), Qt::LeftButton);
    ASSERT_TRUE(openedAndCancelled());
}

TEST_F(WindowAndCustomCommandsTest, WebsiteItemsNameTheRepositoryOrTheRemote)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    // Refreshes first, so that a remote just added with git is known, and builds a new menu each
    // time, so no items carry over from the call before.
    const auto titles = [&] {
        controller->refreshAll();
        EXPECT_TRUE(waitForRefresh(controller));
        QMenu menu;
        OpenRepositoryWebsite::addMenuItems(&menu, CommandSupport::hostOf(controller));
        return menuLayout(menu);
    };
    // Without a remote nothing is added, not even the separator.
    EXPECT_EQ(titles(), QStringList());
    repo.git({"remote", "add", "origin", "https://github.com/krel/app.git"});
    EXPECT_EQ(titles(), (QStringList{"-", "View " + *controller->document()->repositoryName() + " on GitHub"}));
    repo.git({"remote", "add", "upstream", "https://git.example.com/krel/app.git"});
    // The second remote is on a host that gets no item, yet its presence changes the first one's
    // title: with two remotes the item names 'origin' instead of the repository.
    EXPECT_EQ(titles(), (QStringList{"-", "View 'origin' on GitHub"}));
}

TEST_F(WindowAndCustomCommandsTest, TrackedChangesAndReinitialising)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    const auto module = [&] { return GitModule(QString::fromStdString(repo.path()), QString::fromStdString(repo.gitDir())); };
    repo.write("u.txt", "untracked\n");
    // Folds a failed check into false. That suits the repository that exists; the path that does
    // not exist is therefore checked through ok() directly.
    const auto hasTrackedChanges = [](const GitModule& module) {
        const auto changes = git::status::hasTrackedChanges(module);
        return changes.ok() && changes.value();
    };
    // The only change so far is an untracked file, which must not count.
    EXPECT_FALSE(testWaitsFor([&] { return hasTrackedChanges(module()); }));
    repo.write("a.txt", "staged\n");
    repo.git({"add", "a.txt"});
    // The change is staged and the work tree matches the index, so it is found only by comparing
    // the index with HEAD.
    EXPECT_TRUE(testWaitsFor([&] { return hasTrackedChanges(module()); }));
    EXPECT_FALSE(testWaitsFor([&] {
        return git::status::hasTrackedChanges(GitModule(QStringLiteral("/nonexistent/krel"), QString())).ok();
    }));

    // git reinitialises an existing repository, which is no failure.
    EXPECT_TRUE(testWaitsFor([&] {
        return git::repository::init(QString::fromStdString(repo.path()));
    }).ok());
    EXPECT_FALSE(testWaitsFor([&] {
        return git::repository::init(QStringLiteral("/nonexistent/krel"));
    }).ok());
}

} // namespace
} // namespace krel::test
