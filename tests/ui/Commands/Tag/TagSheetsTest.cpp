/*
 * Drives the sheets that create and delete tags, and the keys that open the New Tag and New Branch
 * sheets, against throwaway git repositories. Some tests open a tab and type as a user would;
 * others build a sheet directly from a module, its tags and its remotes, then submit it. Results
 * are read back with git from the repositories themselves, and in places from the job log and the
 * saved settings, so a sheet that merely closes does not pass for a success. Sheets run
 * asynchronously and delete themselves, so tests hold them in QPointer and wait for the pointer to
 * become null. Tests that open a tab also mostly wait for its refresh before they end or start
 * another round.
 */
#include "support/TestWaitsHere.h"
#include "ui/AccessibleNames.h"
#include "ui/Commands/BranchSheetTestSupport.h"
#include "ui/RepositoryTab/RevisionListInputSupport.h"
#include "ui/TypedText.h"

#include "Commands/Tag/CreateTagController.h"
#include "ui/Commands/Tag/NewTagSheetByKeys.h"
#include "Credentials/AskPassController.h"
#include "Commands/Tag/RemoveTagController.h"
#include "Git/Remotes/Remote.h"
#include "Git/Repository/GitConfig.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"
#include "RevisionList/RevisionTableModel.h"
#include "RevisionList/RevisionTableView.h"
#include "Widgets/AutoComplete/AutoCompleteTextField.h"
#include "Widgets/AutoComplete/AutoCompleteWindowController.h"
#include "support/HelperBus.h"
#include "support/ThrowawayGpgKey.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <cstdlib>
#include <fstream>

namespace krel::test {
namespace {

// A repository with one commit and tag v1, and two bare remotes (one and two) that have main.
struct TaggedRepoWithTwoRemotes {
    // The bare remotes are declared before the constructor body runs, so their paths exist when
    // the work repository adds them.
    TestRepo one{TestRepo::Kind::Bare};
    TestRepo two{TestRepo::Kind::Bare};
    TestRepo repo;
    GitModulePtr module;

    // Both remotes get main and v1, so every tag a test finds beyond v1 was made by the test
    // itself. The module is made last, when the commit, the tag and the remotes are all in place.
    TaggedRepoWithTwoRemotes()
    {
        repo.commit("base", {{"a.txt", "a\n"}});
        repo.tag("v1");
        for (const auto& [name, remote] : {std::pair<std::string, TestRepo*>{"one", &one}, {"two", &two}}) {
            repo.git({"remote", "add", name, "file://" + remote->path()});
            repo.git({"push", "-q", name, "main", "v1"});
        }
        module = BranchSheetTest::moduleOf(repo);
    }

    // Reads the remotes from the config file on disk on each call, not from the module, so the
    // list has what the constructor added with git. The read runs inside testWaitsFor. `config` is
    // a named local because the sections taken from it must stay alive through the loop. The value
    // is used unchecked: the file has to be readable.
    std::vector<RemotePtr> remotes() const
    {
        const auto config = testWaitsFor([&] { return GitConfig::read(QDir(module->mainGitDirectory()).filePath(QStringLiteral("config"))); });
        std::vector<RemotePtr> list;
        for (const Remote& remote : Remote::readRemotes(config.value()->sections(), {}))
            list.push_back(std::make_shared<const Remote>(remote));
        return list;
    }

    // The exit code is the answer: `--verify` fails when the ref does not resolve, and tryGit
    // hands that back. The full refs/tags/ path keeps a branch or commit of the same name from
    // counting as the tag.
    static bool hasTag(TestRepo& where, const std::string& tag)
    {
        return where.tryGit({"rev-parse", "-q", "--verify", "refs/tags/" + tag}).exitCode == 0;
    }

    // The remote's receiving end runs `script` before it takes a push.
    static void hook(TestRepo& remote, const std::string& script)
    {
        // A pre-receive hook that exits non-zero makes git refuse the whole push, deletions
        // included. A second call overwrites the script, which is how a test turns a refusing
        // remote into an accepting one.
        const std::string path = remote.path() + "/hooks/pre-receive";
        // The stream is a temporary, so the file is closed at the end of this statement, before
        // chmod runs and before git tries to execute it.
        std::ofstream(path) << "#!/bin/sh\n" << script << "\n";
        std::system(("chmod +x " + path).c_str());
    }
};

// Offers two ways to a New Tag sheet. createSheet builds one without a tab or keys, for tests of
// its rules and its job; openCreateTagSheet goes through the window, for tests where focus and
// typing matter.
class TagSheetsTest : public BranchSheetTest {
protected:
    // Starts the tag at the local branch main and knows v1 as an existing tag. The references are
    // read here, so tags added later are unknown to the sheet. A test that neither submits nor
    // shows the sheet has to delete it.
    static CreateTagController* createSheet(TaggedRepoWithTwoRemotes& f)
    {
        const auto references = referencesOf(*f.module);
        return new CreateTagController(f.module, references.tags(), f.remotes(), localBranchOf(references, "main"));
    }

    // The sheet New Tag opens on the window, with the keys in its name field.
    static QPointer<CreateTagController> openCreateTagSheet(MainWindow* window)
    {
        // Shortcuts of a window fire only while it is active, so the keys wait for that. A null
        // result means that activation, the sheet or its focus did not come in time.
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return nullptr;
        QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
        QPointer<CreateTagController> sheet;
        // The sheet is looked up anew on each poll, since it does not exist until the shortcut has
        // been handled. The QPointer keeps the last find from dangling if that sheet is deleted.
        if (!waitFor([&] {
                sheet = window->findChild<CreateTagController*>();
                return sheet && sheet->isVisible();
            }))
            return nullptr;
        sheet->activateWindow();
        // Being visible is not enough: the name field holds the application's focus only after the
        // window manager has activated the sheet. Tests that go on to click and type rely on
        // starting from there.
        if (!waitFor([&] { return QApplication::focusWidget() == sheet->tagNameTextField; }))
            return nullptr;
        return sheet;
    }
};

// Runs one path for both sheets through their common base class: open by key, refuse an empty
// name, take a typed name, create the reference. Each round must end with its sheet deleted, or
// the next findChild could return the old one.
TEST_F(TagSheetsTest, TheKeysOfNewBranchAndNewTagOpenSheetsReadyToType)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    MainWindow* window = tabOf(controller)->mainWindow();
    const struct {
        Qt::Key key;
        const char* typed;
        const char* reference;
    } cases[] = {{Qt::Key_B, "topic", "refs/heads/topic"}, {Qt::Key_T, "v2", "refs/tags/v2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, c.key, Qt::ControlModifier | Qt::ShiftModifier);
        QPointer<KrelSheetController> sheet;
        ASSERT_TRUE(waitFor([&] {
            sheet = window->findChild<KrelSheetController*>();
            return sheet && sheet->isVisible();
        }));
        // An empty name cannot be submitted; Return does nothing then.
        EXPECT_FALSE(sheet->submitButton->isEnabled());
        // The list of unnamed controls is joined to one string, so a failure prints which controls
        // have no name.
        EXPECT_EQ(unnamedControls(sheet).join(", ").toStdString(), "") << "a screen reader names every control";
        // The field the sheet gives the keys to once the window manager activates it.
        auto* field = qobject_cast<QLineEdit*>(sheet->focusWidget());
        ASSERT_TRUE(field) << "the name field has the keys";
        sheet->activateWindow();
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == field; }));
        QTest::keyClick(field, Qt::Key_Return);
        // The pointer is tested first because a wrongly accepted Return would delete the sheet,
        // and reading its visibility would then crash the test instead of failing it.
        EXPECT_TRUE(sheet && sheet->isVisible());
        QTest::keyClicks(field, c.typed);
        EXPECT_TRUE(sheet->submitButton->isEnabled());
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !sheet; }));
        // The sheet's end and the reference are waited for separately. tryGit is used because a
        // reference that is not there yet is an expected answer while polling.
        ASSERT_TRUE(waitFor([&] { return repo.tryGit({"rev-parse", "-q", "--verify", c.reference}).exitCode == 0; }));
        // `^{commit}` peels an annotated tag to its commit and leaves a commit as it is, so the
        // same comparison serves refs/heads/topic and refs/tags/v2.
        EXPECT_EQ(repo.revParse(std::string(c.reference) + "^{commit}"), repo.revParse("HEAD"));
        ASSERT_TRUE(waitForRefresh(controller));
    }
}

// Without a remote the push box is off, whatever was chosen last time, and the choice is kept for
// a repository that has one.
TEST_F(TagSheetsTest, WithoutARemoteTheTagIsNotOfferedAPush)
{
    // Stores "push" as the last choice before the sheet opens. Otherwise an unchecked box could
    // simply be the stored state and would prove nothing.
    UserDefaults::standard().set(PreferenceKey::createTagSheetPush, true);
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    QPointer<CreateTagController> sheet = newTagSheetByKeys(tabOf(controller)->mainWindow());
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->pushCheckbox->isEnabled());
    EXPECT_FALSE(sheet->pushCheckbox->isChecked());
    QTest::keyClicks(sheet->tagNameTextField, "v2");
    // The button's title follows the push box: "Create and Push" would appear here if the box
    // still counted as checked.
    EXPECT_EQ(sheet->submitButton->text(), "Create");
    QTest::keyClick(sheet->tagNameTextField, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !sheet; }));
    EXPECT_EQ(repo.git({"tag", "--list"}), "v2\n");
    // Submitting with the box forced off must not store "off" as the user's choice, so the
    // preference still reads true after the tag was made.
    EXPECT_TRUE(UserDefaults::standard().value(PreferenceKey::createTagSheetPush));
}

// With a commit selected in the list, the keys its menu names start at that commit, not at HEAD.
TEST_F(TagSheetsTest, TheKeysOfNewBranchAndNewTagStartAtTheCommitSelectedInTheList)
{
    // Two commits are needed: HEAD is at the second, so a tag or branch that ends up at `base` can
    // only have started at the selected row.
    TestRepo repo;
    const std::string base = repo.commitFile("a.txt", "a\n", "base");
    repo.commitFile("a.txt", "b\n", "second");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    MainWindow* window = tabOf(controller)->mainWindow();
    RevisionTableView* table = controller->tableView();
    const struct {
        Qt::Key key;
        const char* typed;
        const char* reference;
    } cases[] = {{Qt::Key_T, "v-base", "refs/tags/v-base"}, {Qt::Key_B, "from-base", "refs/heads/from-base"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // The row is looked up in every round, because the refresh after the previous round may
        // have changed the list. A negative row means that the commit is not listed.
        const int row = rowOfCommit(controller, base);
        ASSERT_GE(row, 0);
        const QModelIndex index = table->model()->index(row, RevisionTableModel::Subject);
        // The click below uses the row's rectangle in the viewport, which is only a place one can
        // click once the row is scrolled into view.
        table->scrollTo(index);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(index).center());
        // Waits for both focus and a selection of exactly this row. With the keys sent earlier,
        // the sheet could still start at the commit selected before.
        ASSERT_TRUE(waitFor([&] { return table->hasFocus() && table->selectedRowNumbers() == QList<int>{row}; }));
        // The keys go to the table and not to the window, as they would for a user who has just
        // clicked a commit.
        QTest::keyClick(table, c.key, Qt::ControlModifier | Qt::ShiftModifier);
        QPointer<KrelSheetController> sheet;
        ASSERT_TRUE(waitFor([&] {
            sheet = window->findChild<KrelSheetController*>();
            return sheet && sheet->isVisible();
        }));
        auto* field = qobject_cast<QLineEdit*>(sheet->focusWidget());
        ASSERT_TRUE(field);
        QTest::keyClicks(field, c.typed);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !sheet; }));
        ASSERT_TRUE(waitFor([&] { return repo.tryGit({"rev-parse", "-q", "--verify", c.reference}).exitCode == 0; }));
        EXPECT_EQ(repo.revParse(std::string(c.reference) + "^{commit}"), base);
        ASSERT_TRUE(waitForRefresh(controller));
    }
}

// Covers a failure that the sheet's own check cannot foresee: the name passes, the git command
// fails, and the sheet has to become usable again with name and message intact.
TEST_F(TagSheetsTest, ANameGitRefusesKeepsTheSheetWithWhatWasTyped)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.git({"tag", "v1"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    QPointer<CreateTagController> sheet = openCreateTagSheet(tabOf(controller)->mainWindow());
    ASSERT_TRUE(sheet);
    // A well-formed name, yet git finds the tag's file locked.
    repo.write(".git/refs/tags/v2.lock", "");
    // git updates a ref by first creating its .lock file, and gives up if that file exists. So v2
    // fails while v1.0, whose lock file would have another name, succeeds further down.
    QTest::keyClicks(sheet->tagNameTextField, "v2");
    QTest::mouseClick(sheet->tagMessageTextView->viewport(), Qt::LeftButton);
    QTest::keyClicks(sheet->tagMessageTextView, "First release");
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    // Cancel being enabled again marks the end of the failed job. The test for a null sheet comes
    // first, so a sheet that closed against expectation ends the wait and fails the next check.
    ASSERT_TRUE(waitFor([&] { return !sheet || sheet->cancelButton->isEnabled(); }));
    ASSERT_TRUE(sheet) << "the sheet stays open";
    EXPECT_EQ(sheet->tagNameTextField->text(), "v2");
    EXPECT_EQ(sheet->tagMessageTextView->toPlainText(), "First release");
    EXPECT_TRUE(sheet->statusLabel->isVisibleTo(sheet));
    EXPECT_TRUE(sheet->statusLabel->text().contains("v2")) << sheet->statusLabel->text().toStdString();
    // Only v1 may be listed: the failed attempt left no tag behind.
    EXPECT_EQ(repo.lines({"tag", "-l"}), std::vector<std::string>{"v1"});

    // Another name goes through with the message typed before.
    ASSERT_TRUE(sheet->tagNameTextField->isEnabled());
    sheet->tagNameTextField->setFocus();
    // Selects the old name so that typing replaces it. Without this the field would hold "v2" and
    // "v1.0" run together.
    QTest::keyClick(sheet->tagNameTextField, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sheet->tagNameTextField, "v1.0");
    QTest::keyClick(sheet->tagNameTextField, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !sheet; }));
    ASSERT_TRUE(waitFor([&] { return !repo.lines({"tag", "-l", "v1.0"}).empty(); }));
    // Prints the short name and the first line of the message together, so one comparison shows
    // that the new name was taken and the earlier message kept.
    EXPECT_EQ(repo.lines({"tag", "-l", "v1.0", "--format=%(refname:short) %(contents:subject)"}).front(), "v1.0 First release");
    ASSERT_TRUE(waitForRefresh(controller));
}

// Return in the message starts a new line; Ctrl+Return there submits, once the name allows it.
TEST_F(TagSheetsTest, TheMessageReachesTheTagAsTyped)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    QPointer<CreateTagController> sheet = openCreateTagSheet(tabOf(controller)->mainWindow());
    ASSERT_TRUE(sheet);
    QTest::mouseClick(sheet->tagMessageTextView->viewport(), Qt::LeftButton);
    // A line that starts with "#" is the user's text, not a comment git may drop.
    const QString message = QStringLiteral("Zweite Ausgabe: Größe ändern, 日本語\n\n#42 fixed the crash\n  - indented point");
    typeText(sheet->tagMessageTextView, message);
    // Asserted before anything is submitted, so a later mismatch in the tag cannot come from the
    // typing.
    ASSERT_EQ(sheet->tagMessageTextView->toPlainText(), message);
    QTest::keyClick(sheet->tagMessageTextView, Qt::Key_Return, Qt::ControlModifier);
    // Lets pending events run, so that a sheet which had wrongly accepted the key gets the chance
    // to act on it before the check.
    QApplication::processEvents();
    ASSERT_TRUE(sheet) << "without a name Submit is disabled, and so is its key";
    // The refused Ctrl+Return must not fall through to the editor as a line break either.
    EXPECT_EQ(sheet->tagMessageTextView->toPlainText(), message);

    sheet->tagNameTextField->setFocus();
    QTest::keyClicks(sheet->tagNameTextField, "v2.0");
    QTest::mouseClick(sheet->tagMessageTextView->viewport(), Qt::LeftButton);
    // The submitting key depends on focus being in the message, so the click's effect is asserted
    // first.
    ASSERT_EQ(QApplication::focusWidget(), sheet->tagMessageTextView);
    QTest::keyClick(sheet->tagMessageTextView, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return !sheet; }));
    ASSERT_TRUE(waitFor([&] { return TaggedRepoWithTwoRemotes::hasTag(repo, "v2.0"); }));
    const std::string object = repo.git({"cat-file", "-p", "v2.0"});
    // `cat-file -p` prints the tag's header lines, an empty line and then the message. The first
    // "\n\n" is therefore the end of the header, although the message has an empty line of its own
    // after its first line. git ends the message with one newline, which is added to the expected
    // text.
    EXPECT_EQ(object.substr(object.find("\n\n") + 2), message.toStdString() + "\n");
    ASSERT_TRUE(waitForRefresh(controller));
}

// Tries the same unusable key with both signature formats. In each round no tag may remain, not
// even an unsigned one, and the status has to speak of signing.
TEST_F(TagSheetsTest, ASigningThatFailsCreatesNoTagAndSaysWhy)
{
    ThrowawayGpgKey key;
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    // A key neither gpg nor ssh-keygen can use; git 2.39 still makes an unsigned tag for ssh.
    controller->document()->gitModule()->settings().modify(
        [](RepositorySettings::Values& values) { values.signingKey = "0123456789ABCDEF"; });
    for (const std::string format : {"openpgp", "ssh"}) {
        SCOPED_TRACE(format);
        // An empty fingerprint means that no throwaway gpg key could be made here. Only this
        // format is then left out; the ssh round still runs.
        if (format == "openpgp" && key.fingerprint().empty())
            continue;
        // The format is set in the repository's config before the sheet opens, so each round signs
        // in its own way.
        repo.git({"config", "gpg.format", format});
        QPointer<CreateTagController> sheet = openCreateTagSheet(tabOf(controller)->mainWindow());
        ASSERT_TRUE(sheet);
        QTest::keyClicks(sheet->tagNameTextField, "signed");
        QTest::keyClick(sheet->tagNameTextField, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] {
            // Both conditions are needed: Cancel alone could be enabled before the job has
            // started, when no status is shown yet.
            return !sheet || (sheet->cancelButton->isEnabled() && sheet->statusLabel->isVisibleTo(sheet));
        }));
        ASSERT_TRUE(sheet) << "the sheet stays open";
        EXPECT_TRUE(sheet->statusLabel->text().contains("sign")) << sheet->statusLabel->text().toStdString();
        EXPECT_TRUE(repo.lines({"tag", "-l"}).empty());
        // A failed sheet stays open, so it has to be cancelled and gone before the next round
        // looks for a sheet of the same class.
        QTest::mouseClick(sheet->cancelButton, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !sheet; }));
        ASSERT_TRUE(waitForRefresh(controller));
    }
}

// Signs with an ssh key locked by a passphrase. The sheet's job waits while the prompt is
// answered, so prompt and sheet are both open for a time, and the sheet ends only after the right
// passphrase.
TEST_F(TagSheetsTest, ASigningKeysPassphraseIsAskedForAsOne)
{
    HelperBus bus;
    TempDir keys;
    const std::string key = keys.file("signing_key");
    // `-N` locks the key with the passphrase typed into the prompt below; the two strings must
    // stay equal.
    runProgram({"ssh-keygen", "-q", "-t", "ed25519", "-N", "open sesame", "-C", "", "-f", key}, keys.path());
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.git({"config", "gpg.format", "ssh"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    controller->document()->gitModule()->settings().modify([&](RepositorySettings::Values& values) { values.signingKey = qs(key); });
    QPointer<CreateTagController> sheet = openCreateTagSheet(tabOf(controller)->mainWindow());
    ASSERT_TRUE(sheet);
    QTest::keyClicks(sheet->tagNameTextField, "signed");
    QTest::keyClick(sheet->tagNameTextField, Qt::Key_Return);
    QPointer<AskPassController> prompt;
    // The prompt is searched among all widgets of the application, because it need not be a child
    // of the tab's window. Starting ssh-keygen and its helper can take long, hence the 30 second
    // limit here and for the sheet's end.
    ASSERT_TRUE(waitFor([&] {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* found = qobject_cast<AskPassController*>(widget); found && found->isVisible())
                prompt = found;
        return bool(prompt);
    }, 30000));
    // Checks the wording, so that a request for a passphrase is not shown as one for some other
    // kind of secret.
    EXPECT_TRUE(prompt->informativeLabel->text().startsWith("Enter passphrase")) << prompt->informativeLabel->text().toStdString();
    QTest::keyClicks(prompt->inputSecureTextField, "open sesame");
    QTest::keyClick(prompt->inputSecureTextField, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !sheet; }, 30000));
    ASSERT_TRUE(waitFor([&] { return TaggedRepoWithTwoRemotes::hasTag(repo, "signed"); }));
    // The signature is part of the tag object's text, so its opening line proves a signed tag
    // without needing a list of allowed signers to verify it.
    EXPECT_NE(repo.git({"cat-file", "-p", "signed"}).find("-----BEGIN SSH SIGNATURE-----"), std::string::npos);
    ASSERT_TRUE(waitForRefresh(controller));
}

// The sheet is never shown, so visibility is asked with isVisibleTo(sheet), which tells whether
// the label would show with the sheet; isVisible would be false throughout.
TEST_F(TagSheetsTest, CreateValidatesTheName)
{
    TaggedRepoWithTwoRemotes f;
    auto* sheet = createSheet(f);
    EXPECT_EQ(sheet->pushCheckbox->text(), "Push to all remotes");
    // An empty name disables the button without a message. "V1" is refused although the tag is v1,
    // so names are compared without regard to case.
    const struct {
        const char* name;
        bool valid;
        const char* status;
    } cases[] = {
        {"", false, ""},
        {"a..b", false, "Name cannot contain '..'"},
        {"V1", false, "Tag 'V1' already exists"},
        {"v2", true, ""},
    };
    for (const auto& c : cases) {
        sheet->tagNameTextField->setText(c.name);
        EXPECT_EQ(sheet->submitButton->isEnabled(), c.valid) << c.name;
        // A hidden label counts as an empty status, whatever text it may still hold from the case
        // before.
        EXPECT_EQ(sheet->statusLabel->isVisibleTo(sheet) ? sheet->statusLabel->text() : QString(), c.status) << c.name;
    }
    // Both states are set explicitly, so the titles checked do not depend on a push choice stored
    // earlier.
    sheet->pushCheckbox->setChecked(true);
    EXPECT_EQ(sheet->submitButton->text(), "Create and Push");
    sheet->pushCheckbox->setChecked(false);
    EXPECT_EQ(sheet->submitButton->text(), "Create");
    delete sheet;
}

TEST_F(TagSheetsTest, SignedTagIsPushedToEveryRemote)
{
    ThrowawayGpgKey key;
    if (key.fingerprint().empty())
        GTEST_SKIP() << key.failure();
    TaggedRepoWithTwoRemotes f;
    f.module->settings().modify([&](RepositorySettings::Values& values) { values.signingKey = qs(key.fingerprint()); });
    auto* sheet = createSheet(f);
    // The lambda fills in the fields, and submit runs the sheet and returns its result, or nothing
    // if it did not end. The sheet is not touched afterwards.
    const auto outcome = submit(sheet, [&] {
        sheet->tagNameTextField->setText("release-2");
        sheet->tagMessageTextView->setPlainText("Second release");
        sheet->pushCheckbox->setChecked(true);
    });
    ASSERT_TRUE(outcome);
    ASSERT_EQ(outcome->kind(), KrelSheetResult::Kind::success)
        << (outcome->error() ? outcome->error()->description().toStdString() : "");
    // "tag" means an annotated tag object; a lightweight tag would print "commit" and could carry
    // neither message nor signature.
    EXPECT_EQ(f.repo.lines({"cat-file", "-t", "release-2"}).front(), "tag");
    EXPECT_EQ(f.repo.lines({"tag", "-l", "--format=%(contents:subject)", "release-2"}).front(), "Second release");
    // `tag -v` exits with 0 only if the signature verifies.
    EXPECT_EQ(f.repo.tryGit({"tag", "-v", "release-2"}).exitCode, 0);
    // The refs are compared without peeling, so the remotes must hold the very same tag object,
    // signature included, and not just a tag at the same commit.
    for (TestRepo* remote : {&f.one, &f.two})
        EXPECT_EQ(remote->revParse("refs/tags/release-2"), f.repo.revParse("refs/tags/release-2"));
    const auto job = loggedJob("Create and push tag 'release-2'");
    ASSERT_TRUE(job);
    EXPECT_EQ(job->flags(), 1);
}

// Cancels while remote one is busy taking the push, and expects the loop over the remotes to stop
// there: two must never get the tag.
TEST_F(TagSheetsTest, CancelledPushContactsNoFurtherRemote)
{
    TaggedRepoWithTwoRemotes f;
    // The first remote holds the push until the job is cancelled.
    TaggedRepoWithTwoRemotes::hook(f.one, "sleep 30");
    auto* sheet = createSheet(f);
    // The result is copied out while the signal is emitted, into storage shared by the lambda and
    // the test, so it can be read after the sheet is gone.
    const auto ended = std::make_shared<std::optional<KrelSheetResult>>();
    QObject::connect(sheet, &KrelSheetController::sheetEnded, [ended](KrelSheetController* s) { *ended = s->result; });
    sheet->showSheet(tab);
    sheet->tagNameTextField->setText("v2");
    sheet->pushCheckbox->setChecked(true);
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    std::shared_ptr<Job> job;
    // Waits until the job's output shows the push command. Cancelling earlier could hit the
    // creation of the tag, and the check for the local tag would then fail.
    ASSERT_TRUE(waitFor([&] {
        job = loggedJob("Create and push tag 'v2'");
        return job && job->monitor()->output().contains("$ git push");
    }));
    job->monitor()->cancel();
    ASSERT_TRUE(waitFor([&] { return ended->has_value(); }));
    EXPECT_EQ((*ended)->kind(), KrelSheetResult::Kind::cancel);
    // Cancelling the push does not undo the finished step: the local tag stays.
    EXPECT_TRUE(TaggedRepoWithTwoRemotes::hasTag(f.repo, "v2"));
    EXPECT_FALSE(TaggedRepoWithTwoRemotes::hasTag(f.two, "v2"));
}

// Deletes two tags here and on both remotes, first with a remote that refuses and then with one
// that accepts. The refused try must change nothing anywhere, which lets the second one start from
// the same tags.
TEST_F(TagSheetsTest, DeleteTags)
{
    TaggedRepoWithTwoRemotes f;
    f.repo.tag("v2");
    f.repo.git({"push", "-q", "one", "v2"});
    f.repo.git({"push", "-q", "two", "v2"});
    // v1 is pinned and stands twice in the filter; main is pinned but is not deleted. This tells
    // removal of the deleted tags' entries from clearing the lists.
    f.module->settings().modify([](RepositorySettings::Values& values) {
        values.pinnedReferences = {"refs/tags/v1", "refs/heads/main"};
        values.filterReferences = {"refs/tags/v1", "refs/tags/v2", "refs/tags/v1"};
    });
    const auto references = referencesOf(*f.module);
    const std::vector<TagPtr> tags{references.tags().begin(), references.tags().end()};

    // A remote that refuses the deletion keeps every tag everywhere, and the sheet as chosen.
    TaggedRepoWithTwoRemotes::hook(f.one, "exit 1");
    auto* refused = new RemoveTagController(f.module, tags, f.remotes());
    EXPECT_EQ(refused->submitButton->text(), "Delete 2 Tags");
    EXPECT_EQ(refused->sheetHeader->text(), "Delete Tags");
    EXPECT_TRUE(submitRefused(refused, [&] { refused->deleteRemoteCheckbox->setChecked(true); }));
    // The local repository and remote two are checked as well: a refusal by one must leave both
    // tags there too.
    for (TestRepo* where : {&f.repo, &f.one, &f.two})
        EXPECT_TRUE(TaggedRepoWithTwoRemotes::hasTag(*where, "v1") && TaggedRepoWithTwoRemotes::hasTag(*where, "v2")) << where->path();

    TaggedRepoWithTwoRemotes::hook(f.one, "exit 0");
    auto* sheet = new RemoveTagController(f.module, tags, f.remotes());
    const auto outcome = submit(sheet, [&] { sheet->deleteRemoteCheckbox->setChecked(true); });
    ASSERT_TRUE(outcome);
    ASSERT_EQ(outcome->kind(), KrelSheetResult::Kind::success)
        << (outcome->error() ? outcome->error()->description().toStdString() : "");
    for (TestRepo* where : {&f.repo, &f.one, &f.two})
        EXPECT_FALSE(TaggedRepoWithTwoRemotes::hasTag(*where, "v1") || TaggedRepoWithTwoRemotes::hasTag(*where, "v2")) << where->path();
    // The settings may change after the sheet has ended, so this is waited for. Of the pins only
    // main remains.
    ASSERT_TRUE(waitFor([&] { return f.module->settings().values().pinnedReferences == QStringList{"refs/heads/main"}; }));
    // Each deleted tag takes out one entry: v1, v2, v1 loses one v1 and the v2, and a single v1 is
    // left.
    EXPECT_EQ(f.module->settings().values().filterReferences, QStringList{"refs/tags/v1"});
}

TEST_F(TagSheetsTest, WithoutRemotesDeleteIsLocal)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.tag("only");
    const auto module = moduleOf(repo);
    const auto references = referencesOf(*module);
    // The empty list of remotes is the case under test: the box for remote deletion is off and
    // disabled, and the note about the next fetch has no reason to show.
    auto* sheet = new RemoveTagController(module, {references.tags().front()}, {});
    EXPECT_EQ(sheet->submitButton->text(), "Delete Tag");
    EXPECT_FALSE(sheet->deleteRemoteCheckbox->isEnabled());
    EXPECT_FALSE(sheet->deleteRemoteCheckbox->isChecked());
    EXPECT_FALSE(sheet->fetchNoteLabel->isVisibleTo(sheet));
    const auto outcome = submit(sheet);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind(), KrelSheetResult::Kind::success);
    EXPECT_FALSE(TaggedRepoWithTwoRemotes::hasTag(repo, "only"));
    ASSERT_TRUE(loggedJob("Delete tag 'only'"));
}

// git's next fetch brings back a tag that a remote still has: the sheet says so while it deletes here only.
TEST_F(TagSheetsTest, DeletingOnlyHereSaysTheNextFetchBringsTheTagBack)
{
    TaggedRepoWithTwoRemotes f;
    const auto references = referencesOf(*f.module);
    auto* sheet = new RemoveTagController(f.module, {references.tags().front()}, f.remotes());
    // This sheet is really shown, because the checks below use isVisible and the box is toggled
    // with the Space key.
    sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    EXPECT_TRUE(sheet->fetchNoteLabel->isVisible());
    EXPECT_EQ(sheet->fetchNoteLabel->text(), "A remote that still has the tag gives it back with the next fetch.");
    QTest::keyClick(sheet->deleteRemoteCheckbox, Qt::Key_Space);
    ASSERT_TRUE(sheet->deleteRemoteCheckbox->isChecked());
    EXPECT_FALSE(sheet->fetchNoteLabel->isVisible());
    // Toggling back shows that the note follows the box in both directions and is not just hidden
    // once.
    QTest::keyClick(sheet->deleteRemoteCheckbox, Qt::Key_Space);
    EXPECT_TRUE(sheet->fetchNoteLabel->isVisible());
    // The sheet was neither submitted nor cancelled, so nothing else ends it.
    delete sheet;
}

} // namespace
} // namespace krel::test
