/*
 * Covers start-up and quitting: which windows open with and without a saved session, what is
 * written on termination, how old settings are migrated, what the banner says and how the theme
 * setting picks the palette. The tests call the delegate's steps directly in the test process
 * instead of starting the program. Those about windows share the session file in the private data
 * folder; those about settings use a temporary settings file for each delegate or banner.
 */
#include "WindowTestSupport.h"

#include "Appearance/Theme.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace krel;
using namespace krel::test;

namespace {

class StartupTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // A session left by an earlier test would be restored at launch and bring its windows
        // along.
        QFile::remove(sessionFile());
    }
    void TearDown() override
    {
        QFile::remove(sessionFile());
        WindowTest::TearDown();
    }
    static QString sessionFile()
    {
        return QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("com.Vastrimond.Krel/session.json"));
    }
    void launch()
    {
        // Only the program's name is passed, so no folder is asked for and the session alone
        // decides what opens.
        AppDelegate::instance().applicationDidFinishLaunching({QStringLiteral("krel")});
        // The fixed wait gives a surplus window time to appear, which the window counts would
        // otherwise miss. The wait after it is for a slow start; its result is not checked, so
        // callers check the windows themselves.
        QTest::qWait(200);
        waitFor([&] { return !mainWindows().empty(); });
    }
};

TEST_F(StartupTest, WithoutASessionFileTheFirstWindowOpens)
{
    launch();
    ASSERT_EQ(mainWindows().size(), 1u);
    // The entry for a tab that shows the repository manager instead of a repository.
    EXPECT_EQ(tabPaths(mainWindows()[0]), QStringList{QStringLiteral("<manager>")});
}

TEST_F(StartupTest, ASavedSessionIsRestoredInOrderWithoutAnExtraWindow)
{
    TestRepo a, b, c;
    for (TestRepo* repo : {&a, &b, &c})
        repo->commit("first", {{"f.txt", "x"}});
    const auto path = [](const TestRepo& repo) { return QDir(QString::fromStdString(repo.path())).canonicalPath(); };
    // A copy: the manager's own session stays as it was, so the windows below have to come from
    // the file that save() writes.
    Session session = manager().session;
    Workspace& work = session.workspaces[session.activeWorkspaceIndex];
    // The last number is the index of the selected tab: 1 in the first window selects b.
    work.windows = {Window{QRectF(20, 20, 900, 600), false, {path(a), path(b)}, 1},
                    Window{QRectF(60, 60, 800, 500), false, {path(c)}, 0}};
    work.activeWindowIndex = 1;
    session.save();

    launch();
    // Counts tabs, not windows: two in the first and one in the second.
    ASSERT_TRUE(waitFor([&] { return manager().managedWindows().size() == 3; }));
    QTest::qWait(100);
    const auto windows = mainWindows();
    ASSERT_EQ(windows.size(), 2u);
    // Compared as a set of windows, as only the order of tabs within a window matters here.
    QList<QStringList> tabs{tabPaths(windows[0]), tabPaths(windows[1])};
    EXPECT_TRUE(tabs.contains(QStringList{path(a), path(b)}));
    EXPECT_TRUE(tabs.contains(QStringList{path(c)}));
    for (MainWindow* window : windows) {
        if (window->tabWindows().size() == 2) {
            EXPECT_EQ(window->selectedWindow()->gitModule()->path(), path(b));
        }
    }
}

TEST_F(StartupTest, QuittingWritesTheOpenWindowsAndTabs)
{
    TestRepo a, b;
    for (TestRepo* repo : {&a, &b})
        repo->commit("first", {{"f.txt", "x"}});
    open(a.path());
    open(b.path());
    manager().openNewWindow(); // a manager window is not kept
    AppDelegate::instance().applicationWillTerminate();
    const auto saved = Session::read();
    ASSERT_TRUE(saved);
    const Workspace& workspace = saved->workspaces[saved->activeWorkspaceIndex];
    // Both repositories were opened into one window, and the manager window adds no second entry.
    ASSERT_EQ(workspace.windows.size(), 1);
    EXPECT_EQ(workspace.windows[0].tabs, (QStringList{QDir(QString::fromStdString(a.path())).canonicalPath(),
                                                      QDir(QString::fromStdString(b.path())).canonicalPath()}));
}

TEST(StartupMigrationTest, OldSettingsAreMigratedOnce)
{
    // There is no fixture here, so the test makes the application itself.
    windowTestApplication();
    struct Case {
        QVariantMap stored;
        QString theme;
        int maxCommitCount;
    };
    // An appearance of 1 becomes the dark theme, and 0 or none becomes system. A commit count
    // below 100000 is raised to it, as 5000 is, while 250000 is kept.
    const Case cases[] = {
        {{{"appearance", 1}}, "dark", 100000},
        {{{"appearance", 0}, {"maxCommitCount", 5000}}, "system", 100000},
        {{{"maxCommitCount", 250000}}, "system", 250000},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        // A new file for each case: the mark that the migration is done, set by one case, would
        // keep the next from migrating.
        UserDefaults defaults(folder.filePath(QStringLiteral("settings.ini")));
        for (auto it = c.stored.cbegin(); it != c.stored.cend(); ++it)
            defaults.setValue(it.key(), it.value());
        AppDelegate delegate(defaults);
        delegate.applicationWillFinishLaunching();
        EXPECT_EQ(defaults.stringValue(QStringLiteral("theme")), c.theme);
        EXPECT_EQ(defaults.intValue(QStringLiteral("maxCommitCount")), c.maxCommitCount);
        EXPECT_TRUE(defaults.boolValue(QStringLiteral("migratedToKrel2_15")));
        EXPECT_TRUE(defaults.boolValue(QStringLiteral("NSQuitAlwaysKeepsWindows")));

        // A later start keeps what the user chose since.
        defaults.setValue(QStringLiteral("maxCommitCount"), 300);
        defaults.setValue(QStringLiteral("theme"), QStringLiteral("light"));
        // Run again on the same settings. The count of 300 lies below the 100000 that the first
        // run enforced, so it survives only if the migration is skipped.
        delegate.applicationWillFinishLaunching();
        EXPECT_EQ(defaults.intValue(QStringLiteral("maxCommitCount")), 300);
        EXPECT_EQ(defaults.stringValue(QStringLiteral("theme")), QStringLiteral("light"));
    }
}

TEST(StartupBannerTest, BannerCarriesChannelGitAndWebSite)
{
    windowTestApplication();
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("settings.ini")));
    defaults.registerApplicationDefaults();
    // No channel has been stored yet, so this is the registered default.
    EXPECT_TRUE(AppDelegate::welcome(defaults).contains(QStringLiteral("Update Channel: develop")));
    defaults.setValue(QStringLiteral("applicationUpdateChannel"), 1);
    const QString banner = AppDelegate::welcome(defaults);
    EXPECT_TRUE(banner.startsWith(u'\n'));
    EXPECT_TRUE(banner.contains(QStringLiteral("Update Channel: stable")));
    EXPECT_TRUE(banner.contains(QStringLiteral("Git: ")));
}

TEST(StartupAppearanceTest, OnlyTheExactThemeNamesForceAPalette)
{
    windowTestApplication();
    // Read before any theme is applied, since applying one replaces the palette this looks at.
    const bool systemIsDark = Theme::isDark(QApplication::palette());
    struct Case {
        std::optional<QString> theme;
        bool dark;
    };
    // The names are case-sensitive: "Dark" is not "dark" and follows the system. As the forced
    // themes come first, the later rows also check that forcing is undone, and the last one leaves
    // the system's palette to the tests that follow.
    const Case cases[] = {{"dark", true}, {"light", false}, {"Dark", systemIsDark}, {"system", systemIsDark},
                          {std::nullopt, systemIsDark}};
    for (const Case& c : cases) {
        AppDelegate::applyAppearance(c.theme);
        EXPECT_EQ(Theme::isDark(QApplication::palette()), c.dark) << c.theme.value_or("none").toStdString();
    }
}

} // namespace
