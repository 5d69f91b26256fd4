// Every sheet, alert and window the user opens keeps its buttons, pictures and texts in sight on a
// small screen, however long the names it shows and the text typed into it (a sheet or an alert
// keeps its width meanwhile), opens over the window it was opened from and stays there as its
// content arrives, and takes Return on a focused button as Space. The walk chooses every item of the menu bar, of the sidebar's rows and of a commit's row,
// and double-clicks those rows; it looks at every window that opens meanwhile, those that open by
// themselves on another included.

#include "ContextMenusTestSupport.h"

#include "Accounts/AccountsFeature.h"
#include "Benchmark/ShowRepositoryBenchmark.h"
#include "Commands/Submodule/AddSubmoduleController.h"
#include "Feedback/ShowFeedbackSheetCommand.h"
#include "Preferences/PreferencesFeature.h"
#include "Sheets/ErrorWindowController.h"
#include "Sheets/KrelSheetController.h"
#include "Window/MainWindow.h"
#include "platform/UserDefaults.h"
#include "ui/GivenServices.h"
#include "ui/SmallScreen.h"
#include "ui/OutOfSight.h"
#include "ui/ReturnOnButtons.h"
#include "ui/Sidebar/SidebarTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QScreen>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace krel::test {
namespace {

[[maybe_unused]] const auto* const smallScreen = ::testing::AddGlobalTestEnvironment(new SmallScreen("SmallScreenWalkTest"));

// 300 characters without a blank, in folders of fewer than git's 250 a name may have.
const std::string longName = "long/" + std::string(144, 'a') + "/" + std::string(150, 'b');
const std::string longTag = "tags/" + std::string(144, 'a') + "/" + std::string(150, 't');
const std::string longSubmodule = "libs/" + std::string(144, 'a') + "/" + std::string(150, 'm');

class SmallScreenWalkTest : public ContextMenusTest {
protected:
    void SetUp() override
    {
        ContextMenusTest::SetUp();
        installAccounts(UserDefaults::standard());
        giveWindowCommands();
        giveWindowsPreferences();
        changeServices(ShowRepositoryBenchmark::addTo);
        changeServices(ShowFeedbackSheetCommand::addTo);
        runCommands = true;
    }

    // Add Submodule as the sidebar's add button opens it, shown on its window; null when it did not show.
    AddSubmoduleController* openAddSubmodule(const TestRepo& repo)
    {
        SidebarController* sidebar = openSidebar(repo.path());
        if (!sidebar)
            return nullptr;
        QWidget* window = sidebar->window();
        window->show();
        QMenu* menu = sidebar->addButton()->menu();
        if (!QTest::qWaitForWindowExposed(window) || !menu)
            return nullptr;
        menu->popup(sidebar->addButton()->mapToGlobal(QPoint(0, 0)));
        choose(menu, {"Add New Submodule…"});
        AddSubmoduleController* sheet = nullptr;
        waitFor([&] {
            for (const QPointer<QWidget>& shown : shownWindows())
                if (auto* found = qobject_cast<AddSubmoduleController*>(shown.data()))
                    sheet = found;
            return sheet;
        });
        return sheet && QTest::qWaitForWindowExposed(sheet) ? sheet : nullptr;
    }

    // Types the long name into the field that has the keys, as a user pastes it; that field.
    static QLineEdit* typeLongName(QWidget* window)
    {
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!field || !window->isAncestorOf(field) || field->isReadOnly())
            return nullptr;
        field->insert(QString::fromStdString(longName));
        return field;
    }

    // A window of its own, neither a main window nor a sheet, alert or menu over one.
    static bool isOwnWindow(const QWidget* window)
    {
        return window->windowModality() == Qt::NonModal && window->windowType() != Qt::Popup &&
               !qobject_cast<const MainWindow*>(window) && !qobject_cast<const QMessageBox*>(window);
    }

    // Whether the platform's Close key (Ctrl+W) where the window's keys are closes it, as it closes
    // other applications' secondary windows.
    static bool closesByCloseKey(QWidget* window)
    {
        const QPointer<QWidget> shown(window);
        window->activateWindow();
        // Sent to another window, the key would close that one's tab.
        if (!waitFor([&] { return QApplication::activeWindow() == window; }, 3000)) {
            ADD_FAILURE() << "the keys stay with " << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "no window");
            return false;
        }
        QWidget* keys = QApplication::focusWidget();
        QTest::keySequence(keys && window->isAncestorOf(keys) ? keys : window, QKeySequence::Close);
        return waitFor([&] { return !shown || !shown->isVisible(); }, 3000);
    }

    // Runs `open` and checks every window it shows, `from` the window it was opened from; answers
    // the names of those it showed, or nothing when it showed none within `timeoutMs`.
    std::optional<QString> checkWhatOpens(const std::function<void()>& open, const QString& from,
                                          const QWidget* openedFrom, int timeoutMs = 5000)
    {
        const std::vector<QPointer<QWidget>> before = shownWindows();
        open();
        std::vector<QPointer<QWidget>> added;
        const auto gather = [&] {
            const size_t known = added.size();
            for (const QPointer<QWidget>& window : shownWindows())
                if (std::find(before.begin(), before.end(), window) == before.end()
                    && std::find(added.begin(), added.end(), window) == added.end())
                    added.push_back(window);
            return added.size() > known;
        };
        waitFor(gather, timeoutMs);
        if (added.empty())
            return std::nullopt;
        // A window may open another by itself (Accounts its Add Account sheet): until none comes.
        while (waitFor(gather, 500)) {
        }
        QStringList names;
        for (const QPointer<QWidget>& window : added) {
            if (!window)
                continue;
            (void)QTest::qWaitForWindowExposed(window);
            const std::string where = from.toStdString() + " › " + window->metaObject()->className();
            EXPECT_EQ(awayFromItsWindow(window, openedFrom).toStdString(), "") << where << ", as it opened";
            // A sheet or an alert keeps its width whatever is typed and said in it: its buttons stay put.
            const bool keepsItsWidth = qobject_cast<QDialog*>(window.data()) && window->parentWidget();
            const int openedWidth = window->width();
            QLineEdit* typedIn = typeLongName(window);
            QStringList out;
            // Fitting follows a change of the content at once.
            waitFor([&] { return !window || (out = outOfSight(window) + cutTexts(window)).isEmpty(); }, 3000);
            const QString name = QString::fromLatin1(window ? window->metaObject()->className() : "gone");
            EXPECT_EQ(out.join(u", ").toStdString(), "") << where;
            if (window && keepsItsWidth) {
                EXPECT_LE(window->width(), openedWidth) << where << ": widened as the long name was typed";
                if (typedIn) {
                    typedIn->undo();
                    waitFor([&] { return !window || window->width() <= openedWidth; }, 1000);
                    if (window) {
                        EXPECT_LE(window->width(), openedWidth) << where << ": stayed widened after the long name";
                    }
                }
            }
            if (window) {
                EXPECT_EQ(awayFromItsWindow(window, openedFrom).toStdString(), "") << where << ", its content in";
                EXPECT_EQ(buttonsDeafToReturn(window).join(u", ").toStdString(), "") << where << ": deaf to Return";
                if (isOwnWindow(window)) {
                    EXPECT_TRUE(closesByCloseKey(window)) << where << ": Ctrl+W leaves it open";
                }
            }
            names << name;
        }
        closeAll(before);
        return names.join(u", ");
    }

    static QAction* itemAt(QMenu* menu, const QStringList& path)
    {
        for (QAction* item : menu->actions()) {
            if (!item->isVisible() || item->text() != path.front())
                continue;
            if (path.size() == 1)
                return item;
            if (item->menu()) {
                emit item->menu()->aboutToShow();
                return itemAt(item->menu(), path.mid(1));
            }
        }
        return nullptr;
    }

    std::set<QString> seen;
    // What each item opened, by where it was chosen.
    std::map<QString, QString> reached;
    QStringList openedNothing;

    MainWindow* mainWindow = nullptr;

    void walkItems(const std::function<QMenu*()>& openMenu, const QString& where)
    {
        QMenu* menu = openMenu();
        ASSERT_TRUE(menu) << where.toStdString();
        const std::vector<QStringList> items = choosableItems(menu);
        menu->hide();
        for (const QStringList& path : items) {
            const QString from = where + " › " + path.join(u" › ");
            // An item that opens something says so ("…"); any other may, a little later.
            const auto opened = checkWhatOpens([&] {
                QMenu* again = openMenu();
                QAction* item = again ? itemAt(again, path) : nullptr;
                if (again)
                    again->hide();
                if (item)
                    item->trigger();
            }, from, mainWindow, path.back().endsWith(QChar(0x2026)) ? 5000 : 1000);
            if (opened) {
                seen.insert(*opened);
                reached[from] = *opened;
            } else {
                openedNothing << from;
                // A toggle that showed or hid something is set back, for the items after it.
                QMenu* again = openMenu();
                QAction* item = again ? itemAt(again, path) : nullptr;
                if (again)
                    again->hide();
                if (item && item->isCheckable())
                    item->trigger();
            }
            ASSERT_TRUE(mainWindow->isVisible()) << from.toStdString() << " closed the window";
            closeAddedTabs();
        }
    }

    // A tab the item opened (a submodule's) is closed as the user closes it, for the items after it.
    void closeAddedTabs()
    {
        QTabBar* tabBar = mainWindow->tabWidget()->tabBar();
        while (tabBar->count() > 1) {
            QAbstractButton* close = nullptr;
            for (const QTabBar::ButtonPosition side : {QTabBar::LeftSide, QTabBar::RightSide})
                if (auto* button = qobject_cast<QAbstractButton*>(tabBar->tabButton(tabBar->count() - 1, side)))
                    close = button;
            ASSERT_TRUE(close);
            const int before = tabBar->count();
            close->click();
            ASSERT_TRUE(waitFor([&] { return tabBar->count() < before; }));
        }
    }

    // The row's menu, and what a double click on it opens.
    void walkRow(SidebarController* sidebar, const QString& row)
    {
        walkItems([&] { return openSidebarMenu(sidebar, {row}); }, row);
        const auto opened = checkWhatOpens([&] {
            QMenu* menu = openSidebarMenu(sidebar, {row});
            ASSERT_TRUE(menu) << row.toStdString();
            menu->hide();
            SidebarOutlineView* view = sidebar->outlineView();
            const QModelIndex index = view->selectionModel()->selectedRows().value(0);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        }, row + " › double click", mainWindow, 2000);
        closeAddedTabs();
        if (opened)
            seen.insert(*opened);
        else
            openedNothing << row + " › double click";
    }
};

TEST_F(SmallScreenWalkTest, EverySheetAndWindowTheMenusOpenKeepsItsButtonsOnTheScreen)
{
    TestRepo origin(TestRepo::Kind::Bare);
    TestRepo library;
    library.commit("library", {{"lib.txt", "lib\n"}});
    TestRepo repo;
    repo.commit("first", {{"a.txt", "1\n"}});
    repo.addSubmodule("file://" + library.path(), longSubmodule);
    repo.commit("add submodule");
    repo.branch(longName);
    repo.tag(longTag);
    repo.git({"remote", "add", "origin", origin.path()});
    repo.git({"push", "-q", "origin", "main", longName});
    repo.write("a.txt", "2\n");
    repo.stash(std::string(300, 's'));
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);
    auto* window = qobject_cast<MainWindow*>(sidebar->window());
    ASSERT_TRUE(window);
    // Off the screen's middle, so that what opens centred on the screen is told from what opens
    // over its window.
    window->setGeometry(300, 200, 700, 540);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_LE(screen.width(), 1024);
    EXPECT_LE(screen.height(), 768);

    mainWindow = window;
    // The rows first: the menu bar's toggles may hide some.
    const QString folders = "long > " + QString(144, u'a') + " > " + QString(150, u'b');
    const QString tagFolders = "tags > " + QString(144, u'a') + " > " + QString(150, u't');
    const QString submoduleFolders = "libs > " + QString(144, u'a') + " > " + QString(150, u'm');
    for (const QString& row : {"Branches > " + folders, "Tags > " + tagFolders, QStringLiteral("Remotes"),
                               QStringLiteral("Remotes > origin"), "Remotes > origin > " + folders,
                               "Stashes > " + QString(300, u's'), QStringLiteral("Submodules"),
                               "Submodules > " + submoduleFolders})
        walkRow(sidebar, row);
    walkItems([sidebar] { return sidebar->addButton()->menu(); }, QStringLiteral("the add button"));
    walkItems([&] { return openRevisionMenu(sidebar->repositoryController(), {QString::fromStdString(repo.revParse("HEAD"))}); },
              QStringLiteral("the commit's row"));
    for (QAction* top : window->menuBar()->actions())
        if (top->menu())
            walkItems([top] { return top->menu(); }, top->text());

    // An error naming the long branch, with a 30,000-line account of what git said.
    QString lines;
    for (int line = 0; line < 30000; ++line)
        lines += QStringLiteral("remote: line %1 of what the server said\n").arg(line);
    const auto opened = checkWhatOpens([&] {
        ErrorWindowController* sheet = tabOf(sidebar->repositoryController())->showError(
            ResultError::gitUnknownError(QString(), "error: pathspec '" + QString::fromStdString(longName)
                                                        + "' did not match any file(s) known to git\n" + lines));
        ASSERT_TRUE(sheet);
    }, QStringLiteral("an error"), window);
    EXPECT_TRUE(opened);

    // What only a remote or a submodule leads to was walked too.
    const auto walked = [&](const QString& from, const QString& opened) {
        return std::any_of(reached.begin(), reached.end(),
                           [&](const auto& entry) { return entry.first.startsWith(from) && entry.second == opened; });
    };
    EXPECT_TRUE(walked(QStringLiteral("the add button › Add New Remote…"), QStringLiteral("krel::EditRemoteController")));
    EXPECT_TRUE(walked(QStringLiteral("the add button › Add New Submodule…"), QStringLiteral("krel::AddSubmoduleController")));
    EXPECT_TRUE(walked("Submodules > " + submoduleFolders + " › Delete", QStringLiteral("QMessageBox")));

    std::cout << "Shown: " << QStringList(seen.begin(), seen.end()).join(u", ").toStdString() << "\nOpened nothing: "
              << openedNothing.join(u"; ").toStdString() << std::endl;
}

// Every context menu naming a 300-character branch, tag or file, and each of its submenus, fits
// the screen: the name is cut in the middle, the item keeps its whole title.
TEST_F(SmallScreenWalkTest, EveryContextMenuNamingALongNameFitsTheScreen)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "1\n"}});
    repo.branch(longName);
    repo.tag(longTag);
    const std::string longFile = "files/" + std::string(140, 'f') + "/" + std::string(150, 'g') + ".txt";
    repo.commit("second", {{longFile, "2\n"}});
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);
    QWidget* window = sidebar->window();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const int screenWidth = window->screen()->availableGeometry().width();

    QStringList tooWide;
    int namedItems = 0;
    std::function<void(QMenu*, const QString&)> walk = [&](QMenu* menu, const QString& where) {
        emit menu->aboutToShow();
        if (menu->sizeHint().width() > screenWidth)
            tooWide << where + QStringLiteral(" (%1 px)").arg(menu->sizeHint().width());
        for (QAction* item : menu->actions()) {
            if (item->text().contains(QString(150, u'b')) || item->text().contains(QString(150, u't'))
                || item->text().contains(QString(150, u'g')))
                ++namedItems;
            if (item->menu() && item->isVisible())
                walk(item->menu(), where + " > " + item->text().left(40));
        }
    };
    const QString folders = "long > " + QString(144, u'a') + " > " + QString(150, u'b');
    const QString tagFolders = "tags > " + QString(144, u'a') + " > " + QString(150, u't');
    for (const QString& row : {"Branches > " + folders, "Tags > " + tagFolders}) {
        QMenu* menu = openSidebarMenu(sidebar, {row});
        ASSERT_TRUE(menu) << row.toStdString();
        walk(menu, row.left(40));
        menu->hide();
    }
    QMenu* commitMenu = openRevisionMenu(sidebar->repositoryController(), {QString::fromStdString(repo.revParse(longName))});
    ASSERT_TRUE(commitMenu);
    walk(commitMenu, QStringLiteral("the commit's row"));
    commitMenu->hide();
    EXPECT_EQ(tooWide.join(u"; ").toStdString(), "");
    EXPECT_GE(namedItems, 4);
}

// A long URL, and the long folder it names, typed into Add Submodule leave the sheet as wide as it
// opened and on the screen; shortened again, the sheet is as wide as it was.
TEST_F(SmallScreenWalkTest, AddSubmoduleKeepsItsWidthAsALongAddressIsTyped)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "1\n"}});
    AddSubmoduleController* sheet = openAddSubmodule(repo);
    ASSERT_TRUE(sheet);
    const int opened = sheet->width();
    const QRect screen = sheet->screen()->availableGeometry();
    const QPoint submitAt = sheet->submitButton->mapTo(sheet, QPoint());

    QTest::mouseClick(sheet->repositoryUrlTextField, Qt::LeftButton);
    QTest::keyClicks(sheet->repositoryUrlTextField, "https://example.com/" + QString::fromStdString(longName) + ".git");
    ASSERT_TRUE(waitFor([&] { return sheet->folderPathTextField->text() == QString(150, u'b'); }))
        << sheet->folderPathTextField->text().toStdString();
    QTest::mouseClick(sheet->folderPathTextField, Qt::LeftButton);
    QTest::keyClick(sheet->folderPathTextField, Qt::Key_End);
    QTest::keyClicks(sheet->folderPathTextField, "/" + QString(150, u'c'));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(waitFor([&] { return cutTexts(sheet).isEmpty() && outOfSight(sheet).isEmpty(); }))
        << (cutTexts(sheet) + outOfSight(sheet)).join(u", ").toStdString();
    EXPECT_EQ(sheet->width(), opened);
    EXPECT_EQ(sheet->submitButton->mapTo(sheet, QPoint()), submitAt);
    EXPECT_TRUE(screen.contains(sheet->frameGeometry()));

    for (QLineEdit* field : {sheet->folderPathTextField.data(), sheet->repositoryUrlTextField.data()}) {
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, "lib");
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(waitFor([&] { return sheet->width() == opened; })) << sheet->width() << " != " << opened;
    EXPECT_TRUE(screen.contains(sheet->frameGeometry()));
    QTest::mouseClick(sheet->cancelButton, Qt::LeftButton);
}

// Shown, a message lays the sheet out at once: it wraps, or is cut, within the width the sheet has,
// and the buttons keep their column, then and once it is gone.
TEST_F(SmallScreenWalkTest, AddSubmoduleKeepsItsWidthAsAMessageShows)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "1\n"}});
    AddSubmoduleController* sheet = openAddSubmodule(repo);
    ASSERT_TRUE(sheet);
    const int opened = sheet->width();
    const QPoint submitAt = sheet->submitButton->mapTo(sheet, QPoint());

    QTest::mouseClick(sheet->repositoryUrlTextField, Qt::LeftButton);
    QTest::keyClicks(sheet->repositoryUrlTextField, "https://example.com/lib.git");
    QTest::mouseClick(sheet->folderPathTextField, Qt::LeftButton);
    QTest::keyClick(sheet->folderPathTextField, Qt::Key_A, Qt::ControlModifier);
    // Pasted whole, the message shows at once at its full length.
    QGuiApplication::clipboard()->setText("../" + QString(150, u'b') + "/" + QString(150, u'c'));
    QTest::keyClick(sheet->folderPathTextField, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return sheet->statusLabel->isVisible(); }));
    EXPECT_TRUE(sheet->statusLabel->text().endsWith("is not inside the repository")) << sheet->statusLabel->text().toStdString();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(sheet->width(), opened);
    // Lower by the lines the message wraps to, never to the side.
    EXPECT_EQ(sheet->submitButton->mapTo(sheet, QPoint()).x(), submitAt.x());
    EXPECT_TRUE(sheet->screen()->availableGeometry().contains(sheet->frameGeometry()));

    QTest::keyClick(sheet->folderPathTextField, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sheet->folderPathTextField, "lib");
    ASSERT_TRUE(waitFor([&] { return sheet->statusLabel->isHidden(); }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(sheet->width(), opened);
    EXPECT_EQ(sheet->submitButton->mapTo(sheet, QPoint()).x(), submitAt.x());
    QTest::mouseClick(sheet->cancelButton, Qt::LeftButton);
}

} // namespace
} // namespace krel::test
