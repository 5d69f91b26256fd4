/*
 * Runs the LFS and Git Flow commands from a tab and checks what they leave behind in the
 * repository, in the document's data and in the menus built from that data. The LFS tests work
 * against a bare file remote or the local lock server, while the Git Flow tests read the
 * configuration or record the sheets that open. The document catches up with the repository
 * through a refresh, so tests wait for its data to change and not just for the job to end.
 */
#include "CommandsTestSupport.h"
#include "Commands/CommandSupport.h"
#include "ui/Commands/Flow/GitFlowSettingsFixture.h"
#include "ui/Commands/Lfs/LfsLocksServer.h"

#include "Commands/CommandSupport.h"
#include "Commands/Flow/GitFlow.h"
#include "Commands/Lfs/LfsInit.h"
#include "Commands/Lfs/LfsLock.h"

#include <QMenu>
#include <QPushButton>

#include <fstream>
#include <iterator>

namespace krel::test {
namespace {

class LfsAndFlowCommandsTest : public CommandsTest {
protected:
    // A file that cannot be opened reads as an empty string, which also differs from any expected
    // content.
    static std::string contentOf(const std::string& path)
    {
        std::ifstream file(path);
        return {std::istreambuf_iterator<char>(file), {}};
    }
};

TEST_F(LfsAndFlowCommandsTest, InitializeFromAFileRemoteWritesTheLfsFiles)
{
    TestRepo bare(TestRepo::Kind::Bare);
    TestRepo seed;
    seed.git({"lfs", "install", "--local"});
    seed.git({"lfs", "track", "*.bin"});
    seed.commit("lfs", {{"data.bin", "large content\n"}});
    seed.git({"push", "-q", "file://" + bare.path(), "main"});
    const TempDir folder;
    const std::string clonePath = folder.file("clone");
    // The clone inherits this variable from the test process and so checks out a pointer file. It
    // is removed straight after, because git-lfs started later from this process would also skip
    // the download.
    setenv("GIT_LFS_SKIP_SMUDGE", "1", 1);
    runProgram({"git", "clone", "-q", "file://" + bare.path(), clonePath}, folder.path());
    unsetenv("GIT_LFS_SKIP_SMUDGE");
    TestRepo clone = TestRepo::at(clonePath);
    ASSERT_NE(contentOf(clone.file("data.bin")), "large content\n");
    RepositoryController* controller = openTab(clone);
    ASSERT_TRUE(controller);
    EXPECT_FALSE(controller->document()->repositoryData()->gitLfsInitialized);

    // From the state set up above, one command has to install the filters and replace the pointer
    // with the content from the remote.
    LfsInit::execute(CommandSupport::hostOf(controller));
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
    EXPECT_EQ(contentOf(clone.file("data.bin")), "large content\n");
    // The job's end does not yet mean that the document has read the new state, so the flag is
    // waited for.
    ASSERT_TRUE(waitFor([&] { return controller->document()->repositoryData()->gitLfsInitialized; }));

    // The Lock and Unlock submenu is for files, not for submodule entries.
    QMenu menu;
    LfsInit::addMenuItems(&menu, CommandSupport::hostOf(controller), ChangedFile(std::nullopt, QStringLiteral("data.bin"), ChangedFile::Status::none,
                                                                      ChangedFile::Status::modified, false));
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions().last()->text(), "LFS");
    QMenu submodule;
    // The last argument marks the entry as a submodule; apart from the path it is the only
    // difference from the call above.
    LfsInit::addMenuItems(&submodule, CommandSupport::hostOf(controller), ChangedFile(std::nullopt, QStringLiteral("sub"), ChangedFile::Status::none,
                                                                           ChangedFile::Status::modified, true));
    EXPECT_TRUE(submodule.actions().isEmpty());
}

// The name has to reach the server as the path "-x" and not be read by git-lfs as an option.
TEST_F(LfsAndFlowCommandsTest, AFileNamedLikeAnOptionIsLockedAsAPath)
{
    LfsLocksServer server;
    TestRepo repo;
    repo.commitFile("-x", "x\n", "first");
    repo.git({"config", "lfs.url", server.url()});
    repo.git({"config", "lfs.locksverify", "false"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    LfsLock::execute(CommandSupport::hostOf(controller), QStringLiteral("-x"));
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
    ASSERT_EQ(server.locks.size(), 1u);
    EXPECT_EQ(server.locks.begin()->second.path, "-x");
}

TEST_F(LfsAndFlowCommandsTest, DeinitializeRemovesEveryGitFlowSetting)
{
    TestRepo repo;
    writeGitFlowSettings(repo);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    // Fills a new menu on each call, so the titles reflect the document's data at that moment.
    // Separators appear as "-".
    const auto titles = [&] {
        QMenu menu;
        GitFlow::fillMenu(&menu, CommandSupport::hostOf(controller));
        QStringList list;
        for (const QAction* item : menu.actions())
            list << (item->isSeparator() ? QStringLiteral("-") : item->text());
        return list;
    };
    EXPECT_EQ(titles(), (QStringList{"Start Feature…", "Start Release…", "Start Hotfix…", "-", "Deinitialize Git Flow"}));

    GitFlow::deinitialize(CommandSupport::hostOf(controller));
    // git config exits with 1 when no key matches, so this waits until the last gitflow key is
    // gone.
    ASSERT_TRUE(waitFor([&] { return repo.tryGit({"config", "--get-regexp", "^gitflow\\."}).exitCode == 1; }));
    ASSERT_TRUE(waitForJobs(controller));
    // The menu can offer initialization again once the refreshed document has dropped its
    // settings, so this comes before the second look at the titles.
    ASSERT_TRUE(waitFor([&] { return !controller->document()->repositoryData()->gitFlowSettings; }));
    EXPECT_EQ(titles(), QStringList{"Initialize Git Flow…"});
}

// Three outcomes, cancelled, successful and failed, are each given to three sheets, nine passes in
// all. A refresh must follow in each of them, even after a cancel.
TEST_F(LfsAndFlowCommandsTest, GitFlowSheetsRefreshAfterEveryResult)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    const auto branch = referenceNamed<LocalBranch>(controller, "refs/heads/main");
    ASSERT_TRUE(branch);
    for (const KrelSheetResult& outcome :
         {KrelSheetResult::cancel(), KrelSheetResult::success(),
          KrelSheetResult::failure(ResultError(ResultError::Kind::generic, QStringLiteral("flow failed")))}) {
        struct Case {
            const char* sheet; // as recorded, with its submit button's text
            QString submitText;
            std::function<void()> command;
        };
        const Case cases[] = {
            {"gitflowInit", QString(), [&] { GitFlow::initialize(CommandSupport::hostOf(controller)); }},
            {"gitFlowStart", QStringLiteral("Start Release"),
             [&] { GitFlow::start(CommandSupport::hostOf(controller), GitFlowBranchKind::release); }},
            {"gitFlowFinish", QStringLiteral("Finish Feature"),
             [&] { GitFlow::finish(CommandSupport::hostOf(controller), GitFlowBranchKind::feature, branch); }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.sheet);
            // Stays empty until the sheet has ended, which keeps "not ended yet" apart from "ended
            // without a refresh".
            std::optional<bool> refreshed;
            recordSheets(outcome);
            openedSheets.clear();
            onSheetMade = [&](KrelSheetController* sheet) {
                // The init case leaves its text empty and skips this check.
                if (!c.submitText.isEmpty()) {
                    EXPECT_EQ(sheet->submitButton->text(), c.submitText);
                }
                // The command's completion was connected first, so it has just run: its refresh is under way
                // now, whereas a look queued for later could come after a quick refresh had delivered.
                QObject::connect(sheet, &KrelSheetController::sheetEnded, controller, [&] {
                    refreshed = controller->document()->refreshRepositoryCommand()->activeRefreshJob() != nullptr;
                });
            };
            const int errors = errorSheetCount(controller);
            // Reset in each pass so that nothing marked in an earlier one carries over.
            controller->document()->invalidatedSubdomains = Subdomain::none;
            c.command();
            ASSERT_TRUE(waitFor([&] { return !openedSheets.isEmpty(); }));
            EXPECT_EQ(openedSheets, QStringList{c.sheet});
            ASSERT_TRUE(waitFor([&] { return refreshed.has_value(); }));
            EXPECT_TRUE(*refreshed);
            // The refresh must be over before the next pass, or its still active job could be
            // taken for the one the next command should start.
            ASSERT_TRUE(waitForRefresh(controller));
            // Compared with the count before the command, because sheets from earlier passes may
            // still be counted: a failure adds one, a cancel or success none.
            EXPECT_EQ(errorSheetCount(controller) - errors, outcome.error() ? 1 : 0);
        }
    }
}

} // namespace
} // namespace krel::test
