/*
 * Drives the Git pane of the preferences with real key presses and clicks and then checks what
 * reached git's global configuration or the stored defaults. The first tests host the pane alone
 * in a bare widget, while the last one goes through the whole preferences window and an open
 * repository tab. The pane loads and writes after a delay, so each step waits for isLoaded, a
 * signal or a visible change before it looks. The choice of git lives in defaults shared by the
 * whole process, so a test that changes it sets the system git again at its end.
 */
#include "Commands/Tag/CreateTagController.h"
#include "ui/Commands/Tag/NewTagSheetByKeys.h"
#include "Preferences/GitPreferencesController.h"
#include "Preferences/PreferencesFeature.h"
#include "Preferences/PreferencesWindowController.h"
#include "Widgets/AutoComplete/AutoCompleteTextField.h"
#include "Widgets/AutoComplete/AutoCompleteWindowController.h"
#include "support/TestRepo.h"
#include "ui/RepositoryTab/TabTestSupport.h"
#include "ui/UiApplication.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace krel::test {
namespace {

// Returns git's output as it stands, with the line feed at its end, so callers compare with
// "name\n". Any failing exit becomes "<unset>", which no stored value is confused with, as that
// would end in a line feed.
std::string globalGitValue(const std::string& key)
{
    const RunResult result = runProgram({"git", "config", "--global", key}, "/");
    return result.exitCode == 0 ? result.out : "<unset>";
}

// Shows the pane in a plain host window and waits until it has loaded. The environment is isolated
// first, so the pane reads the test identity and its writes stay out of the user's own
// configuration.
class GitPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        isolateGitEnvironment();
        uiApplication();
        host = std::make_unique<QWidget>();
        pane = new GitPreferencesController(host.get());
        (new QVBoxLayout(host.get()))->addWidget(pane);
        host->show();
        ASSERT_TRUE(waitFor([&] { return pane->isLoaded(); }));
    }

    // Owns the pane as its Qt parent; `pane` is a plain pointer that is valid as long as the host
    // lives.
    std::unique_ptr<QWidget> host;
    GitPreferencesController* pane = nullptr;
};

TEST_F(GitPaneTest, ShowsTheGlobalIdentityAndTheSystemGit)
{
    EXPECT_EQ(pane->gitFullNameTextField()->text(), "Krel Test");
    EXPECT_EQ(pane->gitEmailTextField()->text(), "test@krel.invalid");
    // Cuts the number out of git's answer: "git version 2.43.0" splits at "version" into "git "
    // and " 2.43.0", and trimming the second part leaves "2.43.0".
    const QString version = QString::fromStdString(runProgram({"/usr/bin/git", "version"}, "/").out).split("version").at(1).trimmed();
    EXPECT_EQ(pane->gitPathPopUpButton()->currentText(), version + " /usr/bin/git");
    // The entry that adds another git comes last; the End key in the tab test below relies on that
    // place.
    EXPECT_EQ(pane->gitPathPopUpButton()->itemText(pane->gitPathPopUpButton()->count() - 1),
              GitPreferencesController::addCustomGitInstanceMenuItemTitle);
}

TEST_F(GitPaneTest, TypedNameReachesTheGlobalConfigurationOnceAfterTheLastKey)
{
    QSignalSpy written(pane, &GitPreferencesController::identityWritten);
    QLineEdit* name = pane->gitFullNameTextField();
    name->selectAll();
    // Blanks at both ends are typed on purpose: the stored name has to come out trimmed.
    QTest::keyClicks(name, "  Ada Lovelace ");
    QElapsedTimer sinceLastKey;
    sinceLastKey.start();
    ASSERT_TRUE(waitFor([&] { return written.count() == 1; }));
    // The clock starts just after the last key, so a write made while typing, or at once after it,
    // would give a smaller number than this.
    EXPECT_GE(sinceLastKey.elapsed(), 450);
    EXPECT_EQ(globalGitValue("user.name"), "Ada Lovelace\n");
    EXPECT_EQ(written.count(), 1);

    // An emptied field removes the key instead of storing an empty name.
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    // The count goes on from the first write, so 2 means one more write for the emptied field.
    ASSERT_TRUE(waitFor([&] { return written.count() == 2; }));
    EXPECT_EQ(globalGitValue("user.name"), "<unset>");
    // Removing the name must leave the other key of the identity alone.
    EXPECT_EQ(globalGitValue("user.email"), "test@krel.invalid\n");
}

TEST_F(GitPaneTest, AMalformedEmailIsMarkedAndNotWritten)
{
    QSignalSpy written(pane, &GitPreferencesController::identityWritten);
    QLineEdit* email = pane->gitEmailTextField();
    // One text has the name and brackets of a mail header, the other just a stray closing bracket;
    // both contain a complete address, so looking for one inside the text would not be enough.
    for (const char* malformed : {"Ada <ada@krel.invalid>", "ada@krel.invalid>"}) {
        SCOPED_TRACE(malformed);
        email->selectAll();
        QTest::keyClicks(email, malformed);
        // The tool tip is the mark, and its arrival shows that the pane has judged the text, so
        // the configuration can be read after it.
        ASSERT_TRUE(waitFor([&] { return !email->toolTip().isEmpty(); }));
        EXPECT_EQ(globalGitValue("user.email"), "test@krel.invalid\n");
        // Cleared by hand so that the next round waits for a mark of its own and not for the one
        // left here.
        email->setToolTip(QString());
    }
    EXPECT_EQ(written.count(), 0);
    email->selectAll();
    QTest::keyClicks(email, "ada@krel.invalid");
    ASSERT_TRUE(waitFor([&] { return written.count() == 1; }));
    // The write of a good address must not come with a mark.
    EXPECT_TRUE(email->toolTip().isEmpty());
    EXPECT_EQ(globalGitValue("user.email"), "ada@krel.invalid\n");
}

TEST_F(GitPaneTest, CustomGitNeedsItsLibexecBesideIt)
{
    TempDir dir;
    const QString root = QString::fromStdString(dir.path());
    // Two folders that differ in layout: build has bin/git and libexec/git-core side by side,
    // plain has bin/git alone. An empty git-core folder is enough for the first to be accepted.
    const QString build = root + "/build/bin/git";
    QDir().mkpath(root + "/build/bin");
    QDir().mkpath(root + "/build/libexec/git-core");
    ASSERT_TRUE(QFile::copy("/usr/bin/git", build));
    const QString plain = root + "/plain/bin/git";
    QDir().mkpath(root + "/plain/bin");
    // Answers with a well-formed version line, so it is not the answer that gets this git refused
    // but the folder missing beside it.
    writeFile(plain.toStdString(), "#!/bin/sh\necho git version 9.9\n");
    QFile(plain).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    UserDefaults& defaults = UserDefaults::standard();

    pane->chooseCustomGitInstance(plain);
    QMessageBox* alert = nullptr;
    // The alert appears later, so the search is repeated; the assignment inside the condition
    // keeps the box for the next line.
    ASSERT_TRUE(waitFor([&] { return (alert = host->findChild<QMessageBox*>("invalidGitAlert")); }));
    EXPECT_EQ(alert->text(), plain + " is not a valid Git binary.");
    // The refused path must not be stored, not even for a moment that the next start could read.
    EXPECT_FALSE(defaults.contains(PreferenceKey::customGitInstancePath));

    pane->chooseCustomGitInstance(build);
    ASSERT_TRUE(waitFor([&] { return defaults.value(PreferenceKey::customGitInstancePath) == build; }));
    EXPECT_EQ(defaults.value(PreferenceKey::gitInstanceType), 2);
    // The pane loads its list again after the choice, so both its state and the shown title have
    // to be waited for.
    ASSERT_TRUE(waitFor([&] { return pane->isLoaded() && pane->gitPathPopUpButton()->currentText().endsWith(build); }));
    // The copied git disappears with the temporary folder, and later tests in this process read
    // the same defaults.
    defaults.setGitInstance(GitInstanceType::system());
}

// A suite name of its own on the tab fixture, which brings the open repository that the pane's
// fixture lacks.
class ChosenGitTest : public TabTest {};

// Follows one choice from end to end: the pane stores a wrapper script as the git to run, a tag is
// then made in a tab that was open before the choice, and the script's notes show which git made
// it.
TEST_F(ChosenGitTest, TheGitPickedInThePaneRunsTheNextOperationOfAnOpenTab)
{
    followGitPreference();
    // A git of its own, in a folder whose name has a blank, that notes each run.
    TempDir dir;
    const QString prefix = QString::fromStdString(dir.path()) + "/my git";
    const QString program = prefix + "/bin/git";
    const std::string runs = dir.path() + "/runs";
    QDir().mkpath(prefix + "/bin");
    QDir().mkpath(prefix + "/libexec");
    // Gives the wrapper the libexec/git-core that a custom git needs, as a link to the system's
    // own.
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/lib/git-core"), prefix + "/libexec/git-core"));
    // Each run adds its first argument as one line to the notes and then becomes the real git with
    // the arguments unchanged, so "git tag picked" leaves "tag" behind and still makes the tag.
    writeFile(program.toStdString(), "#!/bin/sh\necho \"$1\" >> '" + runs + "'\nexec /usr/bin/git \"$@\"\n");
    QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    QPointer<PreferencesWindowController> preferences = PreferencesWindowController::shared();
    preferences->showPreferencesWindow();
    // The third button of the toolbar belongs to the Git pane; the cast below fails if another
    // pane comes up.
    QTest::mouseClick(preferences->toolbar()->widgetForAction(preferences->toolbar()->actions().at(2)), Qt::LeftButton);
    auto* pane = qobject_cast<GitPreferencesController*>(preferences->activePane());
    ASSERT_TRUE(pane);
    ASSERT_TRUE(waitFor([&] { return pane->isLoaded(); }));
    QComboBox* gits = pane->gitPathPopUpButton();
    gits->setFocus();
    // End moves to the last entry, the one that adds a git, and this opens the file panel just as
    // picking it with the pointer would.
    QTest::keyClick(gits, Qt::Key_End);
    QFileDialog* panel = nullptr;
    ASSERT_TRUE(waitFor([&] {
        panel = preferences->findChild<QFileDialog*>(QStringLiteral("customGitPanel"));
        return panel && panel->isVisible();
    }));
    auto* fileName = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(fileName);
    // Pasted, as the panel's completer would answer each typed key with a list of its own.
    fileName->setText(program);
    QTest::keyClick(fileName, Qt::Key_Return);
    // A title is the version, a blank and the path, so the blank before the path rules out an
    // entry whose path merely ends the same way.
    ASSERT_TRUE(waitFor([&] { return pane->isLoaded() && gits->currentText().endsWith(" " + program); }));
    preferences->close();

    QPointer<CreateTagController> sheet = newTagSheetByKeys(tabOf(controller)->mainWindow());
    ASSERT_TRUE(sheet);
    QTest::keyClicks(sheet->tagNameTextField, "picked");
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    // The sheet deletes itself when the operation is done, which empties the QPointer.
    ASSERT_TRUE(waitFor([&] { return !sheet; }));
    // "^{commit}" follows an annotated tag to its commit, so the check holds for either kind of
    // tag.
    EXPECT_EQ(repo.revParse("picked^{commit}"), repo.revParse("HEAD"));
    EXPECT_NE(fileBytes(runs).find("tag\n"), std::string::npos) << fileBytes(runs);
    // The refresh after the tag also runs git, so it has to finish before the choice is reset and
    // the temporary script is removed.
    ASSERT_TRUE(waitForRefresh(controller));
    UserDefaults::standard().setGitInstance(GitInstanceType::system());
}

} // namespace
} // namespace krel::test
