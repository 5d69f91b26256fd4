#include "HeldWork.h"
#include "WindowTestSupport.h"
#include "ui/GivenServices.h"

#include "Git/RepositoryList/RepositoryList.h"
#include "Jobs/JobQueue.h"
#include "support/WaitFor.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QPointer>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <iostream>
#include <set>

using namespace krel;
using namespace krel::test;

// Named: the test programs are compiled in batches, whose files share one anonymous namespace.
namespace waysOutWalk {

// Every way the user can take from a main window, found by walking what it offers rather than
// listed: the items of its menus, its tab bar's menu and its toolbar, every key bound in it, and
// what the desktop sends a window and an application. Each is taken while a commit of the selected
// tab waits in its hook: none may close the tab, its window or the application without asking.
class WaysOutWalkTest : public WaysOutTest {};

struct Way {
    std::string name;
    std::function<void()> take;
};

QString itemText(const QAction* item)
{
    return item->text().remove(u'&');
}

// The items of `menu` and its submenus as the user finds them: each menu updated as it opens.
void walkMenu(QMenu* menu, const QStringList& path, std::vector<QStringList>& found)
{
    emit menu->aboutToShow();
    for (QAction* item : menu->actions()) {
        if (item->isSeparator() || !item->isVisible() || !item->isEnabled())
            continue;
        const QStringList here = path + QStringList{itemText(item)};
        if (item->menu())
            walkMenu(item->menu(), here, found);
        else
            found.push_back(here);
    }
}

// The item at `path` below `menus`, found again as the user opens each menu on the way.
QAction* itemAt(const QList<QAction*>& menus, const QStringList& path)
{
    QList<QAction*> items = menus;
    for (qsizetype level = 0; level < path.size(); ++level) {
        QAction* found = nullptr;
        for (QAction* item : items)
            if (item->isVisible() && item->isEnabled() && itemText(item) == path[level])
                found = item;
        if (!found)
            return nullptr;
        if (level + 1 == path.size())
            return found->menu() ? nullptr : found;
        if (!found->menu())
            return nullptr;
        emit found->menu()->aboutToShow();
        items = found->menu()->actions();
    }
    return nullptr;
}

QMenu* openTabMenu(MainWindow* window, int index)
{
    QTabBar* bar = window->tabWidget()->tabBar();
    const QPoint at = bar->tabRect(index).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
    QApplication::sendEvent(bar, &event);
    QMenu* menu = nullptr;
    waitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; });
    return menu;
}

std::vector<Way> waysFrom(MainWindow* window)
{
    std::vector<Way> ways;
    QPointer<MainWindow> shown(window);

    std::vector<QStringList> menuItems;
    for (QAction* top : window->menuBar()->actions())
        if (top->menu())
            walkMenu(top->menu(), {itemText(top)}, menuItems);
    for (const QStringList& path : menuItems)
        ways.push_back({"menu " + path.join(QStringLiteral(" > ")).toStdString(), [shown, path] {
                            if (QAction* item = shown ? itemAt(shown->menuBar()->actions(), path) : nullptr)
                                item->trigger();
                        }});

    QTabBar* bar = window->tabWidget()->tabBar();
    if (QMenu* menu = openTabMenu(window, bar->currentIndex())) {
        QStringList titles;
        for (QAction* item : menu->actions())
            if (!item->isSeparator() && item->isVisible() && item->isEnabled())
                titles << itemText(item);
        menu->close();
        for (const QString& title : titles)
            ways.push_back({"tab bar menu " + title.toStdString(), [shown, title] {
                                if (!shown)
                                    return;
                                QMenu* menu = openTabMenu(shown, shown->tabWidget()->tabBar()->currentIndex());
                                for (QAction* item : menu ? menu->actions() : QList<QAction*>())
                                    if (itemText(item) == title) {
                                        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
                                        return;
                                    }
                                if (menu)
                                    menu->close();
                            }});
    }

    for (QToolButton* button : window->toolbar()->findChildren<QToolButton*>()) {
        if (!button->isVisible() || !button->isEnabled())
            continue;
        const QPointer<QToolButton> target(button);
        const std::string name = (button->accessibleName().isEmpty() ? button->toolTip() : button->accessibleName()).toStdString();
        if (QMenu* menu = button->menu()) {
            std::vector<QStringList> items;
            walkMenu(menu, {}, items);
            for (const QStringList& path : items)
                ways.push_back({"toolbar " + name + " > " + path.join(QStringLiteral(" > ")).toStdString(), [target, path] {
                                    if (QAction* item = target ? itemAt(target->menu()->actions(), path) : nullptr)
                                        item->trigger();
                                }});
        } else {
            ways.push_back({"toolbar " + name, [target] {
                                if (target)
                                    QTest::mouseClick(target, Qt::LeftButton);
                            }});
        }
    }

    // Every key bound in the window, through an item or a shortcut of its own.
    std::set<QString> keys;
    for (const QAction* action : window->findChildren<QAction*>())
        for (const QKeySequence& key : action->shortcuts())
            keys.insert(key.toString());
    for (const QShortcut* shortcut : window->findChildren<QShortcut*>())
        for (const QKeySequence& key : shortcut->keys())
            keys.insert(key.toString());
    for (const QString& key : keys)
        ways.push_back({"key " + key.toStdString(), [shown, key] {
                            if (!shown)
                                return;
                            QWidget* keysAt = QApplication::focusWidget();
                            const QKeyCombination pressed = QKeySequence(key)[0];
                            // Without a text of its own: QTest knows the text of few keys.
                            QTest::sendKeyEvent(QTest::Click, keysAt && keysAt->window() == shown ? keysAt : shown.data(),
                                                pressed.key(), QString(), pressed.keyboardModifiers());
                        }});

    ways.push_back({"the desktop closing the window", [shown] {
                        if (shown)
                            shown->close();
                    }});
    ways.push_back({"the desktop ending the application", [] {
                        QEvent quit(QEvent::Quit);
                        QCoreApplication::sendEvent(qApp, &quit);
                    }});
    return ways;
}

// What a way opened on its way (a sheet, a panel, a window of its own) goes again, answered
// with Cancel, so that the next way starts where this one did.
void dismissWhatOpened()
{
    for (int round = 0; round < 20; ++round) {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            continue;
        }
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // A sheet without Cancel (Configure Workspaces) goes all the same.
            dialog->QDialog::done(QDialog::Rejected);
            QCoreApplication::processEvents();
            continue;
        }
        break;
    }
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && !qobject_cast<MainWindow*>(top))
            top->close();
    QCoreApplication::processEvents();
}

TEST_F(WaysOutWalkTest, NoWayOutOfAWindowGoesWithoutAskingWhileWorkRuns)
{
    startInWorkspaces({"Home", "Work"});
    HeldCommitRepo held;
    TestRepo& a = held.repo;
    const std::string& release = held.release;
    TestRepo b, c;
    for (TestRepo* repo : {&b, &c})
        repo->commitFile("a.txt", "one\n", "first");
    KrelWindowController* tabA = open(a.path());
    ASSERT_TRUE(tabA);
    ASSERT_TRUE(open(b.path(), tabA->gitModule()));
    MainWindow* window = tabA->mainWindow();
    ASSERT_TRUE(manager().openNewWindow());
    KrelWindowController* tabC = open(c.path());
    ASSERT_TRUE(tabC);
    ASSERT_NE(window, tabC->mainWindow());
    window->selectWindow(tabA);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const std::shared_ptr<Job> commit = startHeldCommit(tabA);
    ASSERT_TRUE(commit);
    const std::vector<KrelWindowController*> tabs = manager().controllers();

    const std::vector<Way> ways = waysFrom(window);
    std::vector<std::string> asking;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        bool gone = false;
        QObject watch;
        for (KrelWindowController* tab : tabs)
            QObject::connect(tab, &KrelWindowController::closing, &watch, [&gone] { gone = true; });
        // Settled once what the way posted has run: three rounds of the loop after it.
        int rounds = 0;
        std::function<void()> settle = [&] {
            if (++rounds < 3)
                QTimer::singleShot(0, &watch, settle);
        };
        bool asked = false;
        const int ended = takeInTheLoopAnswering(
            [&] {
                way.take();
                QTimer::singleShot(0, &watch, settle);
            },
            [&] {
                if (QMessageBox* question = shownLeavingQuestion()) {
                    asked = true;
                    EXPECT_TRUE(question->text().contains(QRegularExpression("^Commit in \u201c[^\u201d]+\u201d is still running\\.$")))
                        << question->text().toStdString();
                    QTest::keyClick(question->focusWidget() ? question->focusWidget() : question, Qt::Key_Return);
                    return false;
                }
                return rounds >= 3;
            });
        ASSERT_NE(ended, 0) << "the application quit without asking";
        ASSERT_FALSE(gone) << (asked ? "a tab went although Cancel was chosen" : "a tab went without asking");
        if (asked)
            asking.push_back(way.name);
        dismissWhatOpened();
        // A way that moved tabs, put back.
        for (KrelWindowController* tab : tabs)
            if (tab != tabC && tab->mainWindow() != window)
                manager().moveTab(tab, window);
        if (tabC->mainWindow() == window)
            manager().moveTabToNewWindow(tabC);
        for (KrelWindowController* tab : manager().controllers())
            if (!std::ranges::count(tabs, tab))
                tab->closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(manager().controllers(), tabs);
        window->selectWindow(tabA);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    std::cout << "Ways out that asked:";
    for (const std::string& name : asking)
        std::cout << "\n  " << name;
    std::cout << std::endl;
    // The walk reached what the user takes most.
    for (const char* expected : {"menu File > Close Tab", "tab bar menu Close Tab", "key Ctrl+W", "key Ctrl+Q",
                                 "menu Krel > Quit Krel", "the desktop closing the window", "the desktop ending the application"})
        EXPECT_TRUE(std::ranges::count(asking, std::string(expected))) << expected;

    letGo(release);
    ASSERT_TRUE(waitFor([&] { return commit->status() == Job::Status::finished; }));
    EXPECT_EQ(a.git({"log", "-1", "--format=%s"}), "held\n");
    manager().closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace waysOutWalk
