/*
 * Drives the fetch, pull and push sheets against real git repositories in temporary folders and
 * compares what the application shows with what git reports. A case typically builds a remote and
 * a clone, opens the clone in a tab, opens a sheet through the toolbar or a command, submits it,
 * waits for the jobs and then reads refs, files, job output or the error sheet. A submitted sheet
 * and a finished job are separate steps: a sheet can succeed while its git command fails
 * afterwards. Ticks made in the sheets are kept in UserDefaults beyond the sheet, which is why
 * several cases set them back.
 */
#include "ui/AccessibleNames.h"
#include "ui/Commands/Remote/RemoteSheetsTestSupport.h"

#include "Activity/ActivityManagerController.h"
#include "Commands/CommandSupport.h"
#include "Commands/Remote/Fetch.h"
#include "Commands/Remote/Pull.h"
#include "Commands/Remote/FetchWindowController.h"
#include "Commands/Remote/PullWindowController.h"
#include "Commands/Remote/Push/PushTag.h"
#include "Commands/Remote/Push/PushTagController.h"
#include "Commands/Remote/Push/PushWindowController.h"
#include "NotificationBar/NotificationBarController.h"
#include "Toolbar/RepositoryStatusView.h"
#include "Toolbar/ToolbarManager.h"
#include "Commands/Remote/EditRemoteController.h"
#include "Commands/Remote/RemoteUrlField.h"
#include "Sheets/ErrorWindowController.h"
#include "Window/MainWindow.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"
#include "support/GitServers.h"
#include "support/StubPrograms.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <functional>

namespace krel::test {
namespace {

// The helpers build on each other: pullFromToolbar opens the sheet through
// openPullSheetFromToolbar and sets its boxes through clickTo. They use mouse clicks, so a button
// that is missing or does not react fails the test.
class FetchPullSheetTest : public RemoteSheetsTest {
protected:
    // Someone else's commit "their work", pushed to the remote's main.
    static void pushFromOther(const Remote& origin, TempDir& folder, const std::string& file, const std::string& content)
    {
        // Call this after the user's clone has been made. The commit then exists on the remote
        // alone and there is something to pull; cloned later, the repository would already contain
        // it.
        TestRepo other = otherClone(origin, folder);
        other.commitFile(file, content, "their work");
        other.git({"push", "-q", "origin", "main"});
    }
    // The pull sheet opened with the toolbar's button.
    static PullWindowController* openPullSheetFromToolbar(RepositoryController* controller)
    {
        auto* pull = tabOf(controller)->mainWindow()->toolbar()->findChild<QToolButton*>(QStringLiteral("showPullSheet"));
        // The ASSERT macros of GoogleTest need a function returning void, so this one records the
        // failure and hands a null pointer to the caller, who has to check it.
        EXPECT_TRUE(pull);
        if (!pull)
            return nullptr;
        QTest::mouseClick(pull, Qt::LeftButton);
        return shownSheet<PullWindowController>(controller);
    }
    // A pull chosen in the sheet the toolbar opens, submitted and run to its end.
    static bool pullFromToolbar(RepositoryController* controller, bool rebase, bool stashAndReapply = false)
    {
        PullWindowController* sheet = openPullSheetFromToolbar(controller);
        if (!sheet)
            return false;
        // Both boxes are set on each call, because the sheet may open with ticks remembered from
        // an earlier pull.
        clickTo(sheet->rebaseCheckBox, rebase);
        clickTo(sheet->stashAndReapplyCheckBox, stashAndReapply);
        // True says that the sheet was accepted and the jobs came to an end, not that git
        // succeeded. A pull that stops on a conflict still returns true, so callers look at the
        // error sheets themselves.
        return submitSheet(sheet).kind() == KrelSheetResult::Kind::success && waitForJobs(controller);
    }
    static void clickTo(QCheckBox* box, bool checked)
    {
        // A click flips the box, so it is made only when the state differs. The check afterwards
        // catches a box that is disabled or ignores the click.
        if (box->isChecked() != checked)
            QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_EQ(box->isChecked(), checked);
    }
};

QStringList comboTitles(const QComboBox* popUp)
{
    QStringList titles;
    for (int i = 0; i < popUp->count(); ++i)
        titles << popUp->itemText(i);
    return titles;
}

// A pop-up sized to its items would be no wider than this one when every item shows in full.
bool showsItemsInFull(const QComboBox* popUp)
{
    // A measuring copy that is never shown. It takes over font, icon size and items, because each
    // of them changes the width that is needed.
    QComboBox fitted;
    fitted.setFont(popUp->font());
    fitted.setIconSize(popUp->iconSize());
    // With this policy the size hint follows the widest item. A hint of 180 against a real width
    // of 160 would mean that a name is cut off.
    fitted.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (int i = 0; i < popUp->count(); ++i)
        fitted.addItem(popUp->itemIcon(i), popUp->itemText(i));
    return fitted.sizeHint().width() <= popUp->width();
}

// The pop-ups are filled once the sheet is up; they must not keep the width of the empty moment.
TEST_F(FetchPullSheetTest, RemoteAndBranchNamesShowInFullInThePopUps)
{
    TempDir folder;
    Remote origin;
    TestRepo repo = cloneWithOrigin(origin, folder);
    // The mirror gives both pop-ups a long name: 15 characters for the remote and 21 for the
    // branch. As the checked-out branch tracks the mirror, the pull sheet selects these names
    // without further clicks.
    TestRepo mirror{TestRepo::Kind::Bare};
    repo.git({"push", "-q", mirror.path(), "HEAD:refs/heads/feature/mirrored-work"});
    repo.git({"remote", "add", "upstream-mirror", "file://" + mirror.path()});
    repo.git({"fetch", "-q", "upstream-mirror"});
    repo.git({"checkout", "-q", "-b", "feature/mirrored-work", "--track", "upstream-mirror/feature/mirrored-work"});
    repo.tag("v1");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(waitForJobs(controller));

    auto* fetch = tabOf(controller)->mainWindow()->toolbar()->findChild<QToolButton*>(QStringLiteral("showFetchSheet"));
    ASSERT_TRUE(fetch);
    QTest::mouseClick(fetch, Qt::LeftButton);
    auto* fetchSheet = shownSheet<FetchWindowController>(controller);
    ASSERT_TRUE(fetchSheet);
    EXPECT_TRUE(showsItemsInFull(fetchSheet->remotesPopUpButton));
    fetchSheet->cancelSheet();

    auto* pullSheet = openPullSheetFromToolbar(controller);
    ASSERT_TRUE(pullSheet);
    // The branches arrive after the sheet is shown. Measured before that, the pop-up would be
    // compared with an empty list and pass for no reason.
    ASSERT_TRUE(waitFor([&] { return pullSheet->branchesPopUpButton->currentText() == "feature/mirrored-work"; }));
    EXPECT_EQ(pullSheet->remotesPopUpButton->currentText(), "upstream-mirror");
    EXPECT_TRUE(showsItemsInFull(pullSheet->remotesPopUpButton));
    EXPECT_TRUE(showsItemsInFull(pullSheet->branchesPopUpButton));
    // Each sheet is cancelled before the next one is opened, so shownSheet has one sheet at a time
    // to look for.
    pullSheet->cancelSheet();

    PushTag::execute(CommandSupport::hostOf(controller), referenceNamed<Tag>(controller, "refs/tags/v1"));
    auto* tagSheet = shownSheet<PushTagController>(controller);
    ASSERT_TRUE(tagSheet);
    EXPECT_TRUE(showsItemsInFull(tagSheet->remotesPopUpButton));
    tagSheet->cancelSheet();
}

// A remote whose folder is gone asked for no password: the error says what git said, without
// advice about passwords or the keyring.
TEST_F(FetchPullSheetTest, AFailedFetchFromAFolderGivesNoPasswordAdvice)
{
    TempDir folder;
    Remote origin;
    TestRepo repo = cloneWithOrigin(origin, folder);
    // git records a remote without looking at its address, so the missing folder is first noticed
    // by the fetch.
    repo.git({"remote", "add", "gone", folder.file("gone")});
    RepositoryController* controller = openTab(repo);
    Fetch::execute(CommandSupport::hostOf(controller), nullptr, false);
    auto* sheet = shownSheet<FetchWindowController>(controller);
    ASSERT_TRUE(sheet);
    sheet->remotesPopUpButton->setCurrentText("gone");
    // Submitting starts the fetch and counts as success; the failure arrives later, as an error
    // sheet of the tab.
    EXPECT_EQ(submitSheet(sheet).kind(), KrelSheetResult::Kind::success);
    ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == 1; }));
    auto* error = tabOf(controller)->findChild<ErrorWindowController*>();
    ASSERT_TRUE(error);
    const QString text = error->errorTextView()->toPlainText();
    EXPECT_TRUE(text.contains("does not appear to be a git repository")) << text.toStdString();
    EXPECT_FALSE(text.contains("password")) << text.toStdString();
    EXPECT_FALSE(text.contains("keyring")) << text.toStdString();
}

// A fetch started in one tab fails after the user went on in another: its error comes over the tab
// in front and says which fetch failed, of which repository.
TEST_F(FetchPullSheetTest, AFetchThatFailsInATabBehindNamesItsRemoteAndRepository)
{
    TestRepo asking, other;
    for (TestRepo* repo : {&asking, &other})
        repo->commitFile("a.txt", "a\n", "first");
    // Nothing listens there: the connection is refused.
    asking.git({"remote", "add", "origin", "git://127.0.0.1:" + std::to_string(freePort()) + "/project.git"});
    RepositoryController* fetching = openTab(asking);
    RepositoryController* front = openTab(other);
    MainWindow* window = fetchBeside(fetching, front);
    ASSERT_TRUE(window);
    // The user goes on in the other tab before the fetch has ended.
    QTabBar* bar = window->findChild<QTabWidget*>()->tabBar();
    // The tab at index 1 is the one without the fetch, which the next check confirms. Were the
    // fetching tab still in front, the error would appear over its own tab and prove nothing.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    ASSERT_EQ(window->selectedWindow(), tabOf(front));

    ErrorWindowController* error = nullptr;
    ASSERT_TRUE(waitFor([&] {
        // Searches for the active modal window instead of a child of one tab, since the point is
        // that the error shows up wherever the user is. The assignment inside the condition keeps
        // the pointer for the checks below.
        return (error = qobject_cast<ErrorWindowController*>(QApplication::activeModalWidget())) && error->isVisible();
    }));
    // Though shown over the other tab, the error still belongs to the tab that started the fetch,
    // and its title takes the repository's name from there.
    EXPECT_EQ(KrelWindowController::of(error), tabOf(fetching));
    EXPECT_EQ(error->windowTitle(), "Fetch 'origin' failed \u2013 " + tabOf(fetching)->title());
    error->cancelSheet();
}

TEST_F(FetchPullSheetTest, ListsRemotesByNaturalOrderAndFetchesAllOfThem)
{
    TempDir folder;
    Remote origin;
    TestRepo repo = cloneWithOrigin(origin, folder);
    // Keeps the bare repositories in existence until the test ends; the fetch reads them through
    // the file addresses given to git below.
    std::vector<std::unique_ptr<TestRepo>> bares;
    for (const std::string name : {"b", "A", "remote10", "remote9"}) {
        bares.push_back(std::make_unique<TestRepo>(TestRepo::Kind::Bare));
        TestRepo& bare = *bares.back();
        TestRepo seed;
        seed.commitFile("f.txt", name + "\n", "on " + name);
        // Each remote gets a branch named after itself, such as b-work, so refs stored under the
        // wrong remote would be noticed.
        seed.git({"push", "-q", bare.path(), "HEAD:refs/heads/" + name + "-work"});
        repo.git({"remote", "add", name, "file://" + bare.path()});
    }
    RepositoryController* controller = openTab(repo);
    Fetch::execute(CommandSupport::hostOf(controller), nullptr, false);
    auto* sheet = shownSheet<FetchWindowController>(controller);
    ASSERT_TRUE(sheet);
    // Letter case is ignored and digits count as numbers. Compared byte by byte, remote10 would
    // come before remote9, because 1 sorts before 9. The initial choice is origin although it is
    // not the first item.
    EXPECT_EQ(comboTitles(sheet->remotesPopUpButton), (QStringList{"A", "b", "origin", "remote9", "remote10"}));
    EXPECT_EQ(sheet->remotesPopUpButton->currentText(), "origin");
    EXPECT_EQ(sheet->submitButton->text(), "Fetch");

    sheet->fetchAllRemotesCheckbox->click();
    // With the tick set, a single remote has no meaning, so its pop-up is locked.
    EXPECT_FALSE(sheet->remotesPopUpButton->isEnabled());
    EXPECT_EQ(submitSheet(sheet).kind(), KrelSheetResult::Kind::success);
    ASSERT_TRUE(waitForJobs(controller));
    const auto job = jobNamed(controller, "Fetch all remotes");
    ASSERT_TRUE(job);
    // The job output starts a command with "$ ", so this pins down the exact arguments: one git
    // call for all remotes, with pruning.
    EXPECT_NE(job->monitor()->output().indexOf("$ git fetch --prune --all --progress\n"), -1)
        << job->monitor()->output().toStdString();
    // Compares the fetched refs with what each remote reports at this moment, so a remote that was
    // left out fails under its own name.
    for (const std::string name : {"b", "A", "remote10", "remote9", "origin"}) {
        const std::string url = trimmed(repo.git({"remote", "get-url", name}));
        std::vector<std::string> remote;
        // A line of ls-remote has 40 hash digits, a tab and the 11 characters of refs/heads/, so
        // the branch name begins at 52. For the remote b, the tail b-work turns into
        // refs/remotes/b/b-work behind the hash and a space.
        for (const std::string& line : repo.lines({"ls-remote", "--heads", url}))
            remote.push_back(line.substr(0, 40) + " refs/remotes/" + name + "/" + line.substr(52));
        EXPECT_EQ(refsUnder(repo, "refs/remotes/" + name + "/"), remote) << name;
    }
    // The choice of all remotes comes back with the next sheet.
    EXPECT_TRUE(UserDefaults::standard().value(PreferenceKey::fetchSheetFetchAllRemotes));
    Fetch::execute(CommandSupport::hostOf(controller), nullptr, false);
    auto* next = shownSheet<FetchWindowController>(controller);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->fetchAllRemotesCheckbox->isChecked());
    next->cancelSheet();
    // Set back because the stored tick would otherwise preset the fetch sheets opened after this
    // test.
    UserDefaults::standard().set(PreferenceKey::fetchSheetFetchAllRemotes, false);
}

TEST_F(FetchPullSheetTest, ARemoteAddedInATerminalAfterTheTabOpenedIsOfferedAndFetched)
{
    TempDir folder;
    Remote origin;
    TestRepo repo = cloneWithOrigin(origin, folder);
    RepositoryController* controller = openTab(repo);
    // The tab has to finish its start before the remote is added. Only then does the offer show
    // that opening the sheet looks at the configuration again.
    ASSERT_TRUE(waitForJobs(controller));
    TestRepo late{TestRepo::Kind::Bare};
    TestRepo seed;
    seed.commitFile("f.txt", "late\n", "late work");
    seed.git({"push", "-q", late.path(), "HEAD:refs/heads/work"});
    repo.git({"remote", "add", "late", "file://" + late.path()});

    auto* fetch = tabOf(controller)->mainWindow()->toolbar()->findChild<QToolButton*>(QStringLiteral("showFetchSheet"));
    ASSERT_TRUE(fetch && fetch->isEnabled());
    QTest::mouseClick(fetch, Qt::LeftButton);
    auto* sheet = shownSheet<FetchWindowController>(controller);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(comboTitles(sheet->remotesPopUpButton), (QStringList{"late", "origin"}));
    // The new remote sorts before origin, yet the selection stays with origin and does not slip to
    // the first item.
    EXPECT_EQ(sheet->remotesPopUpButton->currentText(), "origin");
    sheet->remotesPopUpButton->setFocus();
    // One step up leads from origin at index 1 to late at index 0.
    QTest::keyClick(sheet->remotesPopUpButton, Qt::Key_Up);
    EXPECT_EQ(sheet->remotesPopUpButton->currentText(), "late");
    EXPECT_EQ(submitSheet(sheet).kind(), KrelSheetResult::Kind::success);
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
    // The extra argument gives the branches of the bare repository the prefix they have after a
    // fetch, so both lists can be compared directly.
    EXPECT_EQ(refsUnder(repo, "refs/remotes/late/"), refsUnder(late, "refs/heads/", "refs/remotes/late/"));
}

// The pop-up reads "Add Remote…" and stays enabled though a "Fetch all remotes" tick was kept
// from another repository; choosing the item in its list opens the remote sheet.
TEST_F(FetchPullSheetTest, WithoutRemotesAddRemoteInThePopUpAddsOneAndTheSheetOffersIt)
{
    UserDefaults::standard().set(PreferenceKey::fetchSheetFetchAllRemotes, true);
    // The pop-up is a member of each concrete sheet and not reached through RemoteSheet, so each
    // row brings its own cast. The rest of the loop is the same for fetch, pull and push.
    const struct {
        const char* button;
        std::function<QComboBox*(RemoteSheet*)> remotesPopUp;
    } sheets[] = {
        {"showFetchSheet", [](RemoteSheet* s) { return qobject_cast<FetchWindowController*>(s)->remotesPopUpButton.data(); }},
        {"showPullSheet", [](RemoteSheet* s) { return qobject_cast<PullWindowController*>(s)->remotesPopUpButton.data(); }},
        {"showPushSheet", [](RemoteSheet* s) { return qobject_cast<PushWindowController*>(s)->remotesPopUpButton.data(); }},
    };
    for (const auto& kind : sheets) {
        SCOPED_TRACE(kind.button);
        // A fresh repository in each round, since the round before has given its own one a remote.
        TestRepo repo;
        repo.commitFile("a.txt", "a\n", "first");
        TestRepo bare{TestRepo::Kind::Bare};
        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(waitForJobs(controller));

        auto* button = tabOf(controller)->mainWindow()->toolbar()->findChild<QToolButton*>(QString::fromLatin1(kind.button));
        ASSERT_TRUE(button && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        auto* sheet = shownSheet<RemoteSheet>(controller);
        ASSERT_TRUE(sheet);
        QComboBox* remotes = kind.remotesPopUp(sheet);
        ASSERT_EQ(comboTitles(remotes), QStringList{"Add Remote…"});
        EXPECT_EQ(remotes->currentText(), "Add Remote…");
        ASSERT_TRUE(remotes->isEnabled());
        QTest::mouseClick(remotes, Qt::LeftButton);
        // The key must go to the opened list; before the list is visible there is nothing in it to
        // confirm.
        ASSERT_TRUE(waitFor([&] { return remotes->view()->isVisible(); }));
        QTest::keyClick(remotes->view(), Qt::Key_Return);

        // The remote sheet opens over the sheet that asked for it, not over the tab. The cast to
        // QWidget makes the search start from that sheet.
        auto* add = shownSheet<EditRemoteController>(static_cast<QWidget*>(sheet));
        ASSERT_TRUE(add);
        // Add Remote is an action and not a choice, so picking it leaves the pop-up without a
        // selection instead of showing it as a remote.
        EXPECT_EQ(remotes->currentIndex(), -1);
        // The name field offers "origin" for a first remote.
        QTest::keyClick(add->remoteNameTextField, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(add->remoteNameTextField, "upstream");
        QTest::keyClicks(add->urlField->urlTextField, QString::fromStdString("file://" + bare.path()));
        QTest::keyClick(add->remoteNameTextField, Qt::Key_Return);
        // The waiting sheet refills its pop-up in place: the action item is gone and the new
        // remote is there, without the sheet being opened again.
        ASSERT_TRUE(waitFor([&] { return comboTitles(remotes) == QStringList{"upstream"}; }))
            << comboTitles(remotes).join(", ").toStdString();
        EXPECT_EQ(repo.lines({"remote"}), std::vector<std::string>{"upstream"});
        EXPECT_EQ(configValue(repo, "remote.upstream.url"), "file://" + bare.path());
        EXPECT_TRUE(sheet->isVisible());
        sheet->cancelSheet();
    }
}

TEST_F(FetchPullSheetTest, AConfigurationThatCannotBeReadEndsTheOpenSheetWithItsError)
{
    TempDir folder;
    Remote origin;
    TestRepo repo = cloneWithOrigin(origin, folder);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(waitForJobs(controller));
    // An unclosed section header makes the whole file unreadable for git. It is appended after the
    // tab has loaded, so the sheet is the first to run into it.
    std::ofstream(repo.path() + "/.git/config", std::ios::app) << "[broken\n";

    auto* fetch = tabOf(controller)->mainWindow()->toolbar()->findChild<QToolButton*>(QStringLiteral("showFetchSheet"));
    ASSERT_TRUE(fetch && fetch->isEnabled());
    QTest::mouseClick(fetch, Qt::LeftButton);
    // The message has to quote the broken text, so the user can find the place in the file.
    ASSERT_TRUE(waitFor([&] { return lastErrorText(controller).contains("[broken"); }))
        << lastErrorText(controller).toStdString();
    // The sheet may be hidden or already destroyed; either counts as ended. It is searched anew on
    // each try, because a kept pointer could outlive it.
    EXPECT_TRUE(waitFor([&] {
        auto* sheet = tabOf(controller)->findChild<FetchWindowController*>();
        return !sheet || !sheet->isVisible();
    }));
}

TEST_F(FetchPullSheetTest, ARemoteNamedWithASlashListsAndPullsItsBranches)
{
    TempDir folder;
    Remote origin;
    TestRepo repo = cloneWithOrigin(origin, folder);
    // The refs now begin with refs/remotes/team/alice/. Cutting at the first slash would turn
    // team/alice/main into a remote team with a branch alice/main.
    repo.git({"remote", "rename", "origin", "team/alice"});
    TestRepo other = otherClone(origin, folder);
    // The second branch has a slash too, so neither the first nor the last slash alone tells where
    // the remote's name ends.
    other.git({"push", "-q", "origin", "main:topic/one"});
    const std::string remoteMain = other.commitFile("b.txt", "b\n", "remote work");
    other.git({"push", "-q", "origin", "main"});
    // Fetched before the tab opens, so both branches are known locally by the time the sheet lists
    // them.
    repo.git({"fetch", "-q", "team/alice"});

    RepositoryController* controller = openTab(repo);
    Pull::execute(CommandSupport::hostOf(controller), nullptr, false);
    auto* sheet = shownSheet<PullWindowController>(controller);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { return sheet->isLoaded(); }));
    EXPECT_EQ(sheet->remotesPopUpButton->currentText(), "team/alice");
    EXPECT_EQ(comboTitles(sheet->branchesPopUpButton), (QStringList{"main", "topic/one"}));
    EXPECT_EQ(unnamedControls(sheet).join(", ").toStdString(), "") << "a screen reader names every control";
    EXPECT_EQ(sheet->branchesPopUpButton->currentText(), "main");
    EXPECT_EQ(submitSheet(sheet).kind(), KrelSheetResult::Kind::success);
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
    // The clone has no commits of its own, so the merging pull moves HEAD straight to the remote's
    // commit.
    EXPECT_EQ(repo.revParse("HEAD"), remoteMain);
}

// git takes no remote starting with '-' for a pull, yet its branches are there to see.
TEST_F(FetchPullSheetTest, ARemoteStartingWithADashListsItsBranchesAndSaysWhyItCannotBePulled)
{
    TempDir folder;
    Remote origin;
    TestRepo repo = cloneWithOrigin(origin, folder);
    // The double dash ends git's options; without it the name would be read as one.
    repo.git({"remote", "add", "--", "-dash", origin.bare.path()});
    repo.git({"fetch", "-q", "--", "-dash"});
    // Moves the refs out of their single files into packed-refs. The branch list must be right for
    // refs stored this way as well.
    repo.git({"pack-refs", "--all"});

    RepositoryController* controller = openTab(repo);
    PullWindowController* sheet = openPullSheetFromToolbar(controller);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { return sheet->isLoaded(); }));
    QComboBox* remotes = sheet->remotesPopUpButton;
    // Walks the list as a keyboard user would, from the first item downwards. The count limits the
    // steps, so a missing name ends the loop and returns false instead of running on.
    const auto choose = [remotes](const QString& name) {
        QTest::keyClick(remotes, Qt::Key_Home);
        for (int i = 0; i < remotes->count() && remotes->currentText() != name; ++i)
            QTest::keyClick(remotes, Qt::Key_Down);
        return remotes->currentText() == name;
    };
    ASSERT_TRUE(choose("-dash"));
    EXPECT_EQ(comboTitles(sheet->branchesPopUpButton), (QStringList{"main"}));
    // The pull is blocked before it starts, with the reason given in the sheet, and not left to
    // fail in git.
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    EXPECT_FALSE(sheet->statusLabel->isHidden());
    EXPECT_TRUE(sheet->statusLabel->text().contains("git cannot pull from '-dash'")) << sheet->statusLabel->text().toStdString();
    ASSERT_TRUE(choose("origin"));
    EXPECT_TRUE(sheet->submitButton->isEnabled());
    EXPECT_TRUE(sheet->statusLabel->isHidden()) << "the message leaves with the remote";
}

TEST_F(FetchPullSheetTest, ClobberedTagOffersForceFetchWhichUpdatesIt)
{
    TempDir folder;
    Remote origin;
    TestRepo repo = cloneWithOrigin(origin, folder);
    TestRepo other = otherClone(origin, folder);
    other.tag("v1");
    other.git({"push", "-q", "origin", "v1"});
    // From here the clone has v1 at the first commit. The forced push then moves the tag on the
    // remote, and git refuses to overwrite an existing tag in a fetch without force.
    repo.git({"fetch", "-q", "--tags"});
    const std::string moved = other.commitFile("b.txt", "b\n", "second");
    other.git({"tag", "-f", "v1"});
    other.git({"push", "-q", "-f", "origin", "main", "v1"});

    // With this preference the fetch asks for the tags explicitly, which brings up the refusal.
    UserDefaults::standard().set(PreferenceKey::fetchAllTags, true);
    RepositoryController* controller = openTab(repo);
    Fetch::execute(CommandSupport::hostOf(controller), nullptr, false);
    auto* sheet = shownSheet<FetchWindowController>(controller);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(submitSheet(sheet).kind(), KrelSheetResult::Kind::success);
    ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == 1; }));
    auto* error = tabOf(controller)->findChild<ErrorWindowController*>();
    ASSERT_TRUE(waitFor([&] { return error->firstButton()->isVisible(); }));
    EXPECT_EQ(error->firstButton()->text(), "Force Fetch");
    error->firstButton()->click();
    // The error sheet has to leave before the jobs are awaited, so the wait concerns the fetch
    // started by its button.
    ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == 0; }));
    ASSERT_TRUE(waitForJobs(controller));
    // The tag was moved with a plain git tag, without a message, so its name resolves directly to
    // the commit.
    EXPECT_EQ(repo.revParse("v1"), moved);
    UserDefaults::standard().set(PreferenceKey::fetchAllTags, false);
}

TEST_F(FetchPullSheetTest, PullWithStashKeepsTheChangeAndTheStashList)
{
    TempDir folder;
    Remote origin;
    TestRepo repo = cloneWithOrigin(origin, folder);
    TestRepo other = otherClone(origin, folder);
    // The remote's commit touches b.txt while the local change is in a.txt, so the stash can be
    // applied again without a conflict.
    const std::string remoteMain = other.commitFile("b.txt", "b\n", "remote work");
    other.git({"push", "-q", "origin", "main"});
    repo.git({"fetch", "-q"});
    repo.stash("older");
    repo.write("a.txt", "one\nlocal\n");
    // Counted with the older stash in place. A pull that left its own stash behind would raise the
    // number, and one that dropped the wrong stash while keeping its own change would show in the
    // list.
    const size_t stashes = repo.lines({"stash", "list"}).size();

    RepositoryController* controller = openTab(repo);
    Pull::execute(CommandSupport::hostOf(controller), nullptr, false);
    auto* sheet = shownSheet<PullWindowController>(controller);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { return sheet->isLoaded(); }));
    EXPECT_EQ(sheet->remotesPopUpButton->currentText(), "origin");
    EXPECT_EQ(sheet->branchesPopUpButton->currentText(), "main");
    sheet->stashAndReapplyCheckBox->setChecked(true);
    EXPECT_EQ(submitSheet(sheet).kind(), KrelSheetResult::Kind::success);
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
    EXPECT_EQ(repo.revParse("HEAD"), remoteMain);
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "one\nlocal\n");
    EXPECT_EQ(repo.lines({"stash", "list"}).size(), stashes);
    const auto job = jobNamed(controller, "Pull 'origin/main'");
    ASSERT_TRUE(job);
    // The merge is spelled out with --rebase=false, so a pull.rebase setting cannot turn it into a
    // rebase, and --autostash stands for the ticked box.
    EXPECT_NE(job->monitor()->output().indexOf("$ git pull --rebase=false --autostash origin --prune --progress\n"), -1)
        << job->monitor()->output().toStdString();
    UserDefaults::standard().set(PreferenceKey::pullSheetStashAndReapply, false);
}

// A merge that stops on a conflict holds the stashed local changes until it ends: aborting it from
// the bar gives them back, and they never sit forgotten on the stash list.
TEST_F(FetchPullSheetTest, AbortingAPullMergeThatConflictsGivesTheStashedChangesBack)
{
    TempDir folder;
    Remote origin;
    TestRepo repo = cloneWithOrigin(origin, folder);
    pushFromOther(origin, folder, "a.txt", "theirs\n");
    // The file must be committed first, since git's autostash takes changes of tracked files. It
    // is kept apart from a.txt, where the conflict arises.
    repo.commitFile("notes.txt", "notes\n", "notes");
    const std::string ours = repo.commitFile("a.txt", "ours\n", "our change");
    repo.stash("older");
    repo.write("notes.txt", "notes\nmine\n");
    const std::vector<std::string> stashes = repo.lines({"stash", "list"});

    RepositoryController* controller = openTab(repo);
    // Holds although the merge stops: the sheet was accepted and the job ended. The conflict
    // itself is reported by the error sheet awaited next.
    ASSERT_TRUE(pullFromToolbar(controller, false, true));
    EXPECT_TRUE(waitFor([&] { return errorSheetCount(controller) == 1; }));
    EXPECT_TRUE(lastErrorText(controller).contains("CONFLICT")) << lastErrorText(controller).toStdString();
    // While the merge is stopped the local line is missing from the file and the stash list is
    // unchanged, so the change is held elsewhere.
    EXPECT_EQ(fileBytes(repo.file("notes.txt")), "notes\n");
    EXPECT_EQ(repo.lines({"stash", "list"}), stashes);

    auto* bar = controller->notificationBarContainer()->findChild<NotificationBarController*>();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(waitFor([&] { return bar->abortButton()->isVisible(); }));
    QTest::mouseClick(bar->abortButton(), Qt::LeftButton);
    ASSERT_TRUE(chooseInAlert(controller, "abortConflictAlert", "Abort merge"));
    // git ends the merge first and gives the stashed changes back after.
    ASSERT_TRUE(waitFor([&] { return fileBytes(repo.file("notes.txt")) == "notes\nmine\n"; }));
    // git names the held changes in this file until it has applied them. Waiting for it to go
    // keeps the checks below from running in the middle of the abort.
    ASSERT_TRUE(waitFor([&] { return !std::filesystem::exists(repo.gitDir() + "/MERGE_AUTOSTASH"); }));
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_FALSE(std::filesystem::exists(repo.gitDir() + "/MERGE_HEAD"));
    // Still the one error from the conflict; aborting has added none.
    EXPECT_EQ(errorSheetCount(controller), 1) << lastErrorText(controller).toStdString();
    EXPECT_EQ(repo.revParse("HEAD"), ours);
    // The blank before the M says that the change is in the working tree and not staged, just as
    // it was before the pull.
    EXPECT_EQ(repo.git({"status", "--porcelain", "--untracked-files=no"}), " M notes.txt\n");
    EXPECT_EQ(repo.lines({"stash", "list"}), stashes);
    UserDefaults::standard().set(PreferenceKey::pullSheetStashAndReapply, false);
}

// A repository set to pull.ff=only gets no merge commit from a merging pull, and the local changes
// stay where they were; a rebasing pull is still the user's to choose.
TEST_F(FetchPullSheetTest, AMergingPullKeepsToTheRepositorysFastForwardOnlyRule)
{
    TempDir folder;
    Remote origin;
    TestRepo repo = cloneWithOrigin(origin, folder);
    pushFromOther(origin, folder, "b.txt", "b\n");
    // Now each side has a commit the other lacks, so a fast-forward is impossible and the rule has
    // something to forbid.
    const std::string ours = repo.commitFile("c.txt", "c\n", "our work");
    repo.git({"config", "pull.ff", "only"});
    repo.write("a.txt", "one\nlocal\n");
    const std::vector<std::string> stashes = repo.lines({"stash", "list"});

    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(pullFromToolbar(controller, false, true));
    ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == 1; }));
    EXPECT_TRUE(lastErrorText(controller).contains("Not possible to fast-forward")) << lastErrorText(controller).toStdString();
    EXPECT_EQ(repo.revParse("HEAD"), ours);
    // The refused pull was run with the stash box ticked, so the change must be back in the file
    // and not on the list.
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "one\nlocal\n");
    EXPECT_EQ(repo.lines({"stash", "list"}), stashes);
    // The error sheet is closed by its button before the second attempt, so the count afterwards
    // starts at zero.
    for (QPushButton* button : tabOf(controller)->findChild<ErrorWindowController*>()->findChildren<QPushButton*>())
        if (button->text() == "Close")
            QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == 0; }));

    ASSERT_TRUE(pullFromToolbar(controller, true, true));
    EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
    // Newest first: the local commit sits on top of the fetched one and no merge commit lies
    // between them.
    EXPECT_EQ(repo.git({"log", "--format=%s", "-3"}), "our work\ntheir work\nfirst\n");
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "one\nlocal\n");
    EXPECT_EQ(repo.lines({"stash", "list"}), stashes);
    UserDefaults::standard().set(PreferenceKey::pullSheetRebase, false);
    UserDefaults::standard().set(PreferenceKey::pullSheetStashAndReapply, false);
}

// The sheet's Rebase leaves to pull.rebase=merges how it rebases: a local merge stays a merge.
TEST_F(FetchPullSheetTest, ARebasingPullKeepsLocalMergesWhenTheConfigurationSaysSo)
{
    TempDir folder;
    Remote origin;
    TestRepo repo = cloneWithOrigin(origin, folder);
    pushFromOther(origin, folder, "b.txt", "b\n");
    // The branch side and main each get a commit, and --no-ff records their merge as a commit of
    // its own. A fast-forward would leave no merge to keep.
    repo.git({"checkout", "-q", "-b", "side"});
    repo.commitFile("side.txt", "side\n", "side work");
    repo.git({"checkout", "-q", "main"});
    repo.commitFile("c.txt", "c\n", "our work");
    repo.git({"merge", "-q", "--no-ff", "-m", "merge side", "side"});
    repo.git({"config", "pull.rebase", "merges"});

    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(pullFromToolbar(controller, true));
    EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
    // Zero means that the remote's commit is part of the local history, so the pull has really
    // taken it in.
    EXPECT_EQ(repo.git({"rev-list", "--count", "HEAD..origin/main"}), "0\n");
    // An ordinary rebase lays the commits out in one line and drops the merge; this output would
    // then be empty.
    EXPECT_EQ(repo.git({"log", "--format=%s", "--merges", "origin/main..HEAD"}), "merge side\n");
    UserDefaults::standard().set(PreferenceKey::pullSheetRebase, false);
}

// With the stash box off, git's own autostash setting stashes nothing: git refuses, and the local
// changes stay as they were instead of being stashed and merged into the pulled files.
TEST_F(FetchPullSheetTest, WithTheStashBoxOffTheConfiguredAutostashStaysUnused)
{
    // git has one autostash setting for rebasing and one for merging, so each way of pulling is
    // paired with the setting that would affect it.
    for (const auto& [rebase, key] : {std::pair{true, "rebase.autoStash"}, std::pair{false, "merge.autoStash"}}) {
        SCOPED_TRACE(key);
        TempDir folder;
        Remote origin;
        TestRepo repo = cloneWithOrigin(origin, folder);
        pushFromOther(origin, folder, "a.txt", "theirs\n");
        repo.git({"config", key, "true"});
        // The uncommitted edit is in the very file that the remote changed. A stash made against
        // the user's choice would therefore end in a conflict when applied again.
        repo.write("a.txt", "mine\n");
        const std::string head = repo.revParse("HEAD");

        RepositoryController* controller = openTab(repo);
        PullWindowController* sheet = openPullSheetFromToolbar(controller);
        ASSERT_TRUE(sheet);
        clickTo(sheet->rebaseCheckBox, rebase);
        clickTo(sheet->stashAndReapplyCheckBox, false);
        // Turns null when the sheet is destroyed, so the wait below can test it instead of
        // touching a deleted object.
        const QPointer<PullWindowController> shown(sheet);
        ASSERT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
        QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
        // Refused before its fetch the pull keeps its sheet; failed after it, the error window says why.
        ASSERT_TRUE(waitFor([&] {
            // Either outcome is accepted, because git checks for unstaged changes before the fetch
            // when rebasing, but finds the overwritten file after it when merging.
            return errorSheetCount(controller) == 1 ||
                   (shown && shown->submitButton->isEnabled() && !shown->statusLabel->isHidden());
        }));
        ASSERT_TRUE(waitForJobs(controller));
        EXPECT_EQ(repo.revParse("HEAD"), head);
        EXPECT_EQ(fileBytes(repo.file("a.txt")), "mine\n");
        // With -q and --verify git exits with 1 for a ref that does not exist, so this says that
        // nothing has been stashed.
        EXPECT_EQ(repo.tryGit({"rev-parse", "-q", "--verify", "refs/stash"}).exitCode, 1);
        // The next round's tab would open behind the error sheet left open on this one.
        manager().closeAllWindows();
    }
    UserDefaults::standard().set(PreferenceKey::pullSheetRebase, false);
}

// Started from a terminal, Krel hands TERM on to git, which then clears the line with an escape
// sequence before "Successfully rebased"; the Activity Manager shows the words only.
TEST_F(FetchPullSheetTest, TheActivityManagerShowsARebasingPullWithoutTerminalCodes)
{
    // Kept as a byte array, because a null one tells an unset variable from an empty one when it
    // is put back.
    const QByteArray term = qgetenv("TERM");
    qputenv("TERM", "xterm-256color");
    // Runs on each way out, including the early return of a failed ASSERT, so later tests see the
    // environment as it was.
    const auto restore = qScopeGuard([&] { term.isNull() ? qunsetenv("TERM") : qputenv("TERM", term); });
    TempDir folder;
    Remote origin;
    TestRepo repo = cloneWithOrigin(origin, folder);
    pushFromOther(origin, folder, "b.txt", "b\n");
    repo.commitFile("c.txt", "c\n", "our work");

    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(pullFromToolbar(controller, true));
    EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
    EXPECT_EQ(repo.git({"log", "-2", "--format=%s"}), "our work\ntheir work\n");

    QTest::mouseClick(tabOf(controller)->mainWindow()->toolbarManager()->statusView()->showActivityManagerButton(),
                      Qt::LeftButton);
    ActivityManagerController* activity = nullptr;
    ASSERT_TRUE(waitFor([&] {
        // The Activity Manager is a window of its own, so it is looked for among the top-level
        // widgets and not below the tab.
        for (QWidget* shown : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<ActivityManagerController*>(shown); found && found->isVisible())
                activity = found;
        // The text view can fill after the window appears, so the wait covers the words and not
        // just the window.
        return activity && activity->selectedJobOutputTextView()->toPlainText().contains("Successfully rebased");
    }));
    const QString output = activity->selectedJobOutputTextView()->toPlainText();
    EXPECT_FALSE(output.contains(QChar(0x1b))) << output.toStdString();
    // The line break directly before the sentence matters: if only the escape character were
    // removed, the rest of the sequence, such as [K, would still stand between them.
    EXPECT_TRUE(output.contains("\nSuccessfully rebased and updated refs/heads/main.")) << output.toStdString();
    activity->close();
    UserDefaults::standard().set(PreferenceKey::pullSheetRebase, false);
}

// A pull cancelled while the remote still packs leaves the repository as it was. The one chosen
// in the sheet is reported cancelled; the one started at once only says so in the job display.
TEST_F(FetchPullSheetTest, ACancelledPullChangesNothingAndTheSheetsOneSaysSo)
{
    TempDir scripts;
    // The hook creates this file when the server begins to pack, which tells the test that the
    // pull is under way.
    const std::string started = scripts.file("started");
    // Sleeps 600 times for 0.05 seconds, about half a minute, and then runs the real packing
    // command passed in its arguments. That is long enough to cancel, while a pull that is not
    // cancelled still ends.
    writeScript(scripts.file("hold"), "touch '" + started + "'\n"
                                      "i=0; while [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\nexec \"$@\"\n");
    // Read by the daemon's upload-pack from the global configuration only.
    runProgram({"git", "config", "--global", "uploadpack.packObjectsHook", scripts.file("hold")}, scripts.path());
    // Takes the hook out again however the test ends; left in place it would delay packs served to
    // other tests.
    const auto unhook = qScopeGuard(
        [&] { runProgram({"git", "config", "--global", "--unset", "uploadpack.packObjectsHook"}, scripts.path()); });
    for (const bool fromSheet : {true, false}) {
        SCOPED_TRACE(fromSheet ? "pull sheet" : "Shift-click on Pull");
        // A marker left from the first round would satisfy the wait at once, and the second cancel
        // could come before the transfer begins.
        std::remove(started.c_str());
        ServedProject served;
        TempDir folder;
        for (const char* clone : {"clone", "other"})
            runProgram({"git", "clone", "-q", served.root.file("project.git"), folder.file(clone)}, folder.path());
        TestRepo other = TestRepo::at(folder.file("other"));
        other.commitFile("b.txt", "b\n", "their work");
        other.git({"push", "-q", "origin", "main"});
        TestRepo repo = TestRepo::at(folder.file("clone"));
        GitDaemon daemon(served.root.path());
        repo.git({"remote", "set-url", "origin", daemon.url("project.git")});
        const std::string head = repo.revParse("HEAD");
        // Takes the remote-tracking refs as well as the branches, so a fetch that was half
        // finished would be noticed even with HEAD in place.
        const std::vector<std::string> refs = refsUnder(repo, "refs/");

        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(waitForJobs(controller));
        // The sheet waits for its pull, and its Cancel stops it; the toolbar's stops one started at once.
        QPointer<PullWindowController> sheet;
        QAbstractButton* cancel = tabOf(controller)->mainWindow()->toolbarManager()->statusView()->cancelJobButton();
        if (fromSheet) {
            sheet = openPullSheetFromToolbar(controller);
            ASSERT_TRUE(sheet);
            ASSERT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
            QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
            cancel = sheet->cancelButton;
        } else {
            auto* pull = tabOf(controller)->mainWindow()->toolbar()->findChild<QToolButton*>(QStringLiteral("showPullSheet"));
            ASSERT_TRUE(pull);
            // With Shift held, the click starts the pull without a sheet, so the cancel button
            // stays the one in the toolbar.
            QTest::mouseClick(pull, Qt::LeftButton, Qt::ShiftModifier);
        }
        // Cancelling earlier would test a pull that has not reached the server.
        ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(started); }));
        ASSERT_TRUE(waitFor([&] { return cancel->isVisible() && cancel->isEnabled(); }));
        QTest::mouseClick(cancel, Qt::LeftButton);
        ASSERT_TRUE(waitForJobs(controller));
        const auto job = jobNamed(controller, "Pull 'origin/main'");
        ASSERT_TRUE(job);
        // The job is still listed after it was stopped and marked as cancelled, so it is not
        // mistaken for a finished pull.
        EXPECT_TRUE(job->monitor()->isCanceled());
        if (fromSheet) {
            // The sheet may be destroyed or hidden by now. The QPointer covers the first case, and
            // the error about the cancelled pull must follow in both.
            EXPECT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }));
            ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == 1; }));
            EXPECT_TRUE(lastErrorText(controller).contains("canceled")) << lastErrorText(controller).toStdString();
        } else {
            EXPECT_TRUE(waitForRefresh(controller));
            EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
        }
        EXPECT_EQ(repo.revParse("HEAD"), head);
        EXPECT_EQ(refsUnder(repo, "refs/"), refs);
        EXPECT_EQ(repo.git({"status", "--porcelain"}), "");
        // A lock left by a killed git would make the user's next command on the index fail.
        EXPECT_FALSE(std::filesystem::exists(repo.gitDir() + "/index.lock"));
        // The next round's tab would open behind the error sheet left open on this one.
        manager().closeAllWindows();
    }
}

} // namespace
} // namespace krel::test
