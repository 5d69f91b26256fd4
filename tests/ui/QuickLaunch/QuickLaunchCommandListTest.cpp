/*
 * Checks which commands, repositories and files Quick Launch offers for a given repository, and
 * that choosing a workspace acts on the right one. The tests build real repositories with git and
 * open them in a tab. QuickLaunchCommands::collect then derives the commands from the tab's
 * repository data, so remotes, git flow and LFS have to be set up before the tab is opened. The
 * providers for repositories and files are driven directly, with filter called before items is
 * read.
 */
#include "Commands/CommandSupport.h"
#include "support/TestWaitsHere.h"
#include "Git/Commands/Repository/Repository.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "QuickLaunch/Providers/DefaultCommandProvider.h"
#include "QuickLaunch/Providers/FuzzyMatcher.h"
#include "QuickLaunch/Providers/QuickLaunchCommands.h"
#include "QuickLaunch/Providers/RepositoryFileCommandProvider.h"
#include "Window/Session/Workspace.h"
#include "ui/RepositoryTab/TabTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace krel::test {
namespace {

class QuickLaunchCommandListTest : public TabTest {
protected:
    // Opens the repository in a tab and collects the commands from the data loaded there. If the
    // tab does not open, the list is empty, which fails the comparisons with expected titles.
    QStringList commandTitles(const TestRepo& repo)
    {
        RepositoryController* controller = openTab(repo);
        if (!controller)
            return {};
        QStringList titles;
        for (const CommandDescriptor& descriptor : QuickLaunchCommands::collect(controller->document()->repositoryData().get()))
            titles << descriptor.name;
        return titles;
    }
};

TEST_F(QuickLaunchCommandListTest, PlainRepositoryListsItsCommandsByName)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    // The order goes by character code, not by dictionary: "SSH Keys…" precedes "Save Stash…"
    // because capitals sort before small letters, and "Fetch" precedes "Fetch…" because it is the
    // shorter one.
    const QStringList expected{"Accounts…", "Apply Patch…", "Benchmark…", "Bisect", "Blame…", "Checkout Branch", "Create Branch…",
                               "Create Tag…", "Delete Branch…", "Delete Tag…", "Fast-forward", "Fetch", "Fetch…", "File History…",
                               "Git Flow: Initialize…", "Merge…", "Pull", "Pull…", "Push", "Push…", "Rebase…",
                               "Rename Branch…",
                               "Repository Settings…", "Repository Statistics…", "Repository Treemap…",
                               "Rescan repositories…", "Reveal in File Manager", "SSH Keys…", "Save Stash…",
                               "Switch Workspace", "Terminal"};
    EXPECT_EQ(commandTitles(repo), expected);

    // Without data the repositories are listed, the recent ones newest first, and what needs no
    // repository: a repository-manager tab switches workspaces too.
    RepositoryList list(std::nullopt, std::nullopt, UserDefaults::standard());
    // Added but not opened, so it must not turn up under the recent repositories below.
    list.addRepositories({QStringLiteral("/x/never")}, false);
    list.markOpened(QStringLiteral("/x/older"));
    // Opening times are whole seconds.
    const qint64 opened = QDateTime::currentSecsSinceEpoch();
    // "older" was marked no later than the second held in opened. Going on only once the clock has
    // passed it gives "newer" a strictly later time; within one second the two would tie and their
    // order would prove nothing.
    ASSERT_TRUE(waitFor([opened] { return QDateTime::currentSecsSinceEpoch() > opened; }));
    list.markOpened(QStringLiteral("/x/newer"));
    // Null stands for a tab without repository data.
    DefaultCommandProvider provider(nullptr, list);
    provider.filter(QString());
    QStringList rows;
    for (const CommandProviderItem& item : provider.items())
        rows << item.title;
    EXPECT_EQ(rows, (QStringList{"Recent Repositories", "newer", "older", "Commands", "Switch Workspace"}));
    // Home's own folders start with "~"; a path beside home stays whole instead of "~/../".
    const QString home = QDir::homePath();
    // With a home of /home/u the third path is /home/git: it shares the parent folder but is not
    // inside home.
    const std::pair<QString, QString> paths[] = {{home, "~"},
                                                 {home + "/src/app", "~/src/app"},
                                                 {QFileInfo(home).path() + "/git", QFileInfo(home).path() + "/git"}};
    for (const auto& [path, shown] : paths)
        EXPECT_EQ(DefaultCommandProvider::item(RepositoryEntry{path, {}, {}}).secondaryTitle, shown) << path.toStdString();
}

TEST_F(QuickLaunchCommandListTest, RemotesAndGitFlowChangeTheList)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    repo.git({"remote", "add", "origin", "https://github.com/o/r.git"});
    repo.git({"remote", "add", "upstream", "https://gitlab.com/o/r.git"});
    // With -d git flow takes its default names and asks no questions, so the call cannot hang
    // waiting for input.
    repo.git({"flow", "init", "-d"});
    const QStringList titles = commandTitles(repo);
    const qsizetype branch = titles.indexOf("Create Branch…");
    // indexOf gives -1 for a missing title, and the slice taken from there would compare unrelated
    // entries.
    ASSERT_GE(branch, 0);
    // There is one pull request entry for each remote, and they sit in name order between the
    // branch and tag commands.
    EXPECT_EQ(titles.mid(branch, 4), (QStringList{"Create Branch…", "Create Pull Request on 'origin'…",
                                                  "Create Pull Request on 'upstream'…", "Create Tag…"}));
    EXPECT_FALSE(titles.contains("Git Flow: Initialize…"));
    // Once git flow is set up, the command to initialize it gives way to these six, each listed
    // once.
    for (const char* flow : {"Git Flow: Start Feature…", "Git Flow: Start Hotfix…", "Git Flow: Start Release…",
                             "Git Flow: Finish Feature…", "Git Flow: Finish Hotfix…", "Git Flow: Finish Release…"})
        EXPECT_EQ(titles.count(QString::fromUtf8(flow)), 1) << flow;
}

TEST_F(QuickLaunchCommandListTest, LfsLocksNeedARemoteOtherThanBitbucket)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    // With --local the LFS filters go into this repository's own config and leave the user's
    // settings alone.
    repo.git({"lfs", "install", "--local"});
    repo.git({"remote", "add", "origin", "https://bitbucket.org/o/r.git"});
    EXPECT_FALSE(commandTitles(repo).contains("Git LFS: Lock"));

    TestRepo second;
    second.commitFile("a.txt", "a\n", "first");
    second.git({"lfs", "install", "--local"});
    second.git({"remote", "add", "origin", "https://bitbucket.org/o/r.git"});
    second.git({"remote", "add", "other", "https://example.com/o/r.git"});
    const QStringList titles = commandTitles(second);
    // One remote elsewhere is enough to bring the lock commands back, and two remotes still give
    // one entry each.
    EXPECT_EQ(titles.count("Git LFS: Lock"), 1);
    EXPECT_EQ(titles.count("Git LFS: Unlock"), 1);
}

TEST_F(QuickLaunchCommandListTest, FilesAreListedAsGitListsThemAndRankedByNameAndPath)
{
    TestRepo repo;
    // The names include a line break, a quote and non-ASCII letters, which git ls-files would
    // print quoted and escaped by default.
    repo.commit("files", {{"README.md", "r\n"},
                          {"docs/thread.c", "t\n"},
                          {"with space.txt", "s\n"},
                          {"new\nline.txt", "n\n"},
                          {"quo\"te.txt", "q\n"},
                          {"ünïcode/é.txt", "u\n"}});
    // With -z git prints the names raw, each ended by a NUL. The last NUL leaves an empty part
    // after the split, which SkipEmptyParts drops.
    const std::string listed = repo.git({"ls-files", "-z"});
    QStringList expected = QString::fromStdString(listed).split(QChar(0), Qt::SkipEmptyParts);
    const auto module = testWaitsFor([&] { return git::repository::open(QString::fromStdString(repo.path())); });
    ASSERT_TRUE(module.ok());
    RepositoryFileCommandProvider provider(module.value());
    // The provider loads its files in the background, so its items mean nothing until it reports
    // that it is loaded.
    ASSERT_TRUE(waitFor([&] { return provider.isLoaded(); }));
    provider.filter(QString());
    QStringList paths;
    for (const CommandProviderItem& item : provider.items())
        if (item.kind == CommandProviderItem::Kind::file)
            paths << item.secondaryTitle;
    EXPECT_EQ(paths, expected);
    EXPECT_EQ(provider.items().front().title, "Repository Files");

    provider.filter(QStringLiteral("read"));
    // Row 0 is the header, so the two matches are rows 1 and 2.
    ASSERT_GE(provider.items().size(), 3u);
    EXPECT_EQ(provider.items()[1].secondaryTitle, "README.md");
    EXPECT_EQ(provider.items()[2].secondaryTitle, "docs/thread.c");
    const auto text = [](const char* s) { return FuzzyMatcher::Text::of(QString::fromUtf8(s)); };
    // For a file at the top level name and path are the same text, so its score counts twice:
    // 3.875 * 2 = 7.75. That beats thread.c, whose name and path add up to 5.935.
    EXPECT_NEAR(FuzzyMatcher::matchScore(text("read"), text("README.md")) * 2, 7.75, 1e-9);
    EXPECT_NEAR(FuzzyMatcher::matchScore(text("read"), text("thread.c")) +
                    FuzzyMatcher::matchScore(text("read"), text("docs/thread.c")),
                5.935, 1e-9);
    provider.filter(QStringLiteral("zzz"));
    // The header stays even when no file matches.
    EXPECT_EQ(provider.items().size(), 1u);
}

TEST_F(QuickLaunchCommandListTest, SwitchWorkspaceGoesToTheChosenPlaceEvenWhenNamesRepeat)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    Session session = manager().session;
    ASSERT_GE(session.workspaces.size(), 2);
    const int active = session.activeWorkspaceIndex;
    // Any workspace but the active one will do, so that the switch can be seen.
    const int other = active == 0 ? 1 : 0;
    for (Workspace& workspace : session.workspaces)
        workspace.name = QStringLiteral("Same");
    // session is a copy, so the new names take effect only when it is written back.
    manager().session = session;
    const auto commands = QuickLaunchCommands::collect(controller->document()->repositoryData().get());
    const auto switching = std::find_if(commands.begin(), commands.end(),
                                        [](const CommandDescriptor& d) { return d.name == "Switch Workspace"; });
    ASSERT_NE(switching, commands.end());
    // The choice carries both index and name. As all the names are equal here, only the index can
    // lead to the right workspace.
    switching->converter({WorkspaceChoice{other, QStringLiteral("Same")}}, CommandSupport::hostOf(controller));
    EXPECT_TRUE(waitFor([&] { return manager().session.activeWorkspaceIndex == other; }));
}

} // namespace
} // namespace krel::test
