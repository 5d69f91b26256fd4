/*
 * Drives the repository settings sheet with clicks, keys and accessible actions, then checks git's
 * local configuration, the template file or separately loaded settings. Each test calls open(),
 * acts on the sheet and ends it with close() or a click on Cancel. Typed identity and template
 * text is written on submit, while check boxes, tab width and the chosen key are stored as they
 * change and so survive Cancel. After the identity or template box is switched, a test must call
 * waitForRefresh() before it reads the fields, because the sheet reloads after writing.
 */
#include "CustomCommands/CustomCommandsPreferencesController.h"
#include "Git/CustomCommands/CustomCommandManager.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositoryData.h"
#include "Git/Repository/RepositorySettings.h"
#include "RepositorySettings/BugtrackerRulesViewController.h"
#include "ui/RepositorySettings/RepositorySettingsTestSupport.h"
#include "support/TestRepo.h"
#include "ui/AccessibleActions.h"
#include "support/ThrowawayGpgKey.h"
#include "ui/UiApplication.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

namespace krel::test {
namespace {

// Asks git rather than the sheet, and reads only the repository's own file, so a global value
// cannot pass for a local one. Any non-zero exit gives "<unset>". A found value keeps git's
// newline, which is why an empty value ("\n") and a missing key stay distinguishable.
std::string settingsConfig(TestRepo& repo, const std::string& key)
{
    const RunResult result = repo.tryGit({"config", "--local", key});
    return result.exitCode == 0 ? result.out : "<unset>";
}

class RepositorySettingsSheetTest : public RepositorySettingsSheetFixture {
protected:
    // Waits for the writes a check box started and the refresh after them.
    void waitForRefresh(RepositorySettingsController* sheet)
    {
        // The spy counts only signals emitted after it is made, so call this directly after the
        // action that starts the refresh, before the event loop runs again. A load that finished
        // earlier would not be counted and the wait would fail.
        QSignalSpy loaded(sheet, &RepositorySettingsController::loaded);
        ASSERT_TRUE(waitFor([&] { return loaded.count() > 0 && sheet->isLoaded(); }));
    }

    void type(QLineEdit* field, const QString& text)
    {
        // With everything selected, the first key replaces the old text. An empty string would
        // send no key at all, so Delete clears the field instead. Key events are used because
        // QLineEdit::setText does not emit textEdited, as a user's typing does.
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, text);
    }

};

TEST_F(RepositorySettingsSheetTest, IdentityBoxSetsAndUnsetsTheRepositoryIdentity)
{
    auto* sheet = open();
    EXPECT_TRUE(sheet->useGlobalIdentityCheckBox()->isChecked());
    EXPECT_EQ(sheet->usernameTextField()->text(), "Krel Test");
    EXPECT_FALSE(sheet->usernameTextField()->isEnabled());

    // Unchecking copies the global name into the local configuration at once, before anything is
    // typed, and enables the field.
    sheet->useGlobalIdentityCheckBox()->click();
    waitForRefresh(sheet);
    EXPECT_EQ(settingsConfig(repo, "user.name"), "Krel Test\n");
    EXPECT_TRUE(sheet->usernameTextField()->isEnabled());

    type(sheet->usernameTextField(), "Grace Hopper");
    type(sheet->emailTextField(), "grace@krel.invalid");
    close(sheet, true);
    EXPECT_EQ(settingsConfig(repo, "user.name"), "Grace Hopper\n");
    EXPECT_EQ(settingsConfig(repo, "user.email"), "grace@krel.invalid\n");

    // The first sheet has ended, so a new one must work out from the stored identity that the box
    // is off. Checking the box then removes the local name and the field falls back to the global
    // one.
    sheet = open();
    EXPECT_FALSE(sheet->useGlobalIdentityCheckBox()->isChecked());
    sheet->useGlobalIdentityCheckBox()->click();
    waitForRefresh(sheet);
    EXPECT_EQ(settingsConfig(repo, "user.name"), "<unset>");
    EXPECT_EQ(sheet->usernameTextField()->text(), "Krel Test");
    sheet->cancelButton->click();
}

// From the keyboard alone: Space on the identity box keeps the keys on it while the identity is
// written, so that Tab then leads to the name it enabled, and Return stores what was typed there.
TEST_F(RepositorySettingsSheetTest, TheKeyboardAloneGivesTheRepositoryItsOwnIdentity)
{
    auto* sheet = open();
    QCheckBox* box = sheet->useGlobalIdentityCheckBox();
    // Asked anew at every use, since each key press may move the focus within the sheet.
    const auto focused = [&] { return sheet->focusWidget(); };
    // The limit of 20 presses ends the loop when Tab never reaches the box, so that the assertion
    // below fails instead of the test hanging.
    for (int presses = 0; presses < 20 && focused() != box; ++presses)
        QTest::keyClick(focused(), Qt::Key_Tab);
    ASSERT_EQ(focused(), box);
    QTest::keyClick(box, Qt::Key_Space);
    waitForRefresh(sheet);
    EXPECT_EQ(focused(), box);
    QTest::keyClick(box, Qt::Key_Tab);
    ASSERT_EQ(focused(), sheet->usernameTextField());
    type(sheet->usernameTextField(), "Grace Hopper");
    QTest::keyClick(focused(), Qt::Key_Return);
    // Return has to end the sheet by itself. close() would click the button and hide a key that
    // did nothing, so the spy is awaited directly.
    ASSERT_TRUE(waitFor([&] { return ended->count() == 1; }));
    EXPECT_EQ(settingsConfig(repo, "user.name"), "Grace Hopper\n");
}

TEST_F(RepositorySettingsSheetTest, CancelKeepsWhatWasStoredAtOnceAndDropsWhatWasTyped)
{
    // A local identity makes the sheet open with its own name in use, so the name can be typed
    // without switching the box first.
    repo.git({"config", "--local", "user.name", "Local Name"});
    repo.git({"config", "--local", "user.email", "local@krel.invalid"});
    auto* sheet = open();
    // Three edits, two fates: the typed name waits for submit and is lost on Cancel, while the tab
    // width and the sign-off box are stored as they change.
    type(sheet->usernameTextField(), "Typed Name");
    type(sheet->tabWidthTextField(), "8");
    sheet->signOffCheckBox()->click();
    close(sheet, false);
    EXPECT_EQ(settingsConfig(repo, "user.name"), "Local Name\n");
    // Loaded separately from the sheet, so that the check sees stored values and not what its
    // fields show.
    const auto values = RepositorySettings::load(*module)->values();
    EXPECT_EQ(values.tabWidth, 8);
    EXPECT_TRUE(values.signOff);
}

// Switching a box re-reads the settings, and so does a refresh of the window; neither takes back
// what is being typed for the repository's own identity and template.
TEST_F(RepositorySettingsSheetTest, TypedIdentityAndTemplateOutliveARefresh)
{
    repo.git({"config", "--local", "user.name", "Local Name"});
    repo.git({"config", "--local", "user.email", "local@krel.invalid"});
    auto* sheet = open();
    ASSERT_TRUE(sheet->usernameTextField()->isEnabled());
    type(sheet->usernameTextField(), "Typed Name");

    // The second tab is brought to the front first, as the mouse click and the keyboard focus
    // below are meant for widgets the user can see.
    sheet->tabView()->setCurrentIndex(1);
    QCheckBox* templateBox = sheet->useGlobalCommitTemplateCheckBox();
    QTest::mouseClick(templateBox, Qt::LeftButton, {}, templateBox->rect().center());
    waitForRefresh(sheet);
    EXPECT_EQ(sheet->usernameTextField()->text(), "Typed Name");
    QPlainTextEdit* view = sheet->commitTemplateTextView();
    ASSERT_FALSE(view->isReadOnly());
    view->setFocus();
    QTest::keyClicks(view, "Typed template");

    // At this point both the name and the template hold unsaved text, so this one refresh puts
    // both at risk.
    sheet->refresh(true);
    waitForRefresh(sheet);
    EXPECT_EQ(sheet->usernameTextField()->text(), "Typed Name");
    EXPECT_EQ(view->toPlainText(), "Typed template");
    close(sheet, true);
    EXPECT_EQ(settingsConfig(repo, "user.name"), "Typed Name\n");
    // The e-mail was never typed, so submitting the new name must leave its stored value as it
    // was.
    EXPECT_EQ(settingsConfig(repo, "user.email"), "local@krel.invalid\n");
    EXPECT_EQ(fileBytes(repo.gitDir() + "/commit_msg_template.txt"), "Typed template");
}

// A repository that sets only its own e-mail: the sheet shows that e-mail as the repository's,
// and giving it a name there keeps the e-mail.
TEST_F(RepositorySettingsSheetTest, ARepositoryEmailAloneIsShownAsTheRepositorysAndKept)
{
    repo.git({"config", "--local", "user.email", "work@krel.invalid"});
    auto* sheet = open();
    // One local key is enough to turn the box off. The missing name is still filled in from the
    // global identity, so the two fields here come from different places.
    EXPECT_FALSE(sheet->useGlobalIdentityCheckBox()->isChecked());
    EXPECT_EQ(sheet->emailTextField()->text(), "work@krel.invalid");
    EXPECT_EQ(sheet->usernameTextField()->text(), "Krel Test");
    ASSERT_TRUE(sheet->usernameTextField()->isEnabled());
    type(sheet->usernameTextField(), "Work Name");
    close(sheet, true);
    EXPECT_EQ(settingsConfig(repo, "user.name"), "Work Name\n");
    EXPECT_EQ(settingsConfig(repo, "user.email"), "work@krel.invalid\n");

    // Clearing the name leaves the e-mail the repository's own, and the sheet says so.
    sheet = open();
    // Submitting an empty name removes the key instead of storing an empty value; settingsConfig()
    // would give "\n" for the latter.
    type(sheet->usernameTextField(), "");
    close(sheet, true);
    EXPECT_EQ(settingsConfig(repo, "user.name"), "<unset>");
    sheet = open();
    EXPECT_FALSE(sheet->useGlobalIdentityCheckBox()->isChecked());
    EXPECT_EQ(sheet->emailTextField()->text(), "work@krel.invalid");
    close(sheet, false);
}

// A name the repository's configuration takes from a file it includes is the repository's own.
TEST_F(RepositorySettingsSheetTest, ANameFromAnIncludedFileIsShownAsTheRepositorys)
{
    // Git resolves a relative include path against the file that names it, so identity.inc has to
    // lie beside the config file in the git directory. The checks look at the sheet because "git
    // config --local" does not follow includes by default, and settingsConfig() would report
    // "<unset>".
    writeFile(repo.gitDir() + "/identity.inc", "[user]\n\tname = Included Name\n");
    repo.git({"config", "--local", "include.path", "identity.inc"});
    auto* sheet = open();
    EXPECT_FALSE(sheet->useGlobalIdentityCheckBox()->isChecked());
    EXPECT_EQ(sheet->usernameTextField()->text(), "Included Name");
    EXPECT_EQ(sheet->emailTextField()->text(), "test@krel.invalid");
    close(sheet, false);
}

// A name written twice by hand, and then a configuration git cannot lock: what is typed either
// replaces every value, or the sheet stays open saying why and nothing is lost.
TEST_F(RepositorySettingsSheetTest, TypedIdentityReplacesAKeyGivenTwiceAndAFailedWriteKeepsTheSheet)
{
    // Two --add calls leave two values under one key. Git lets the last one win, hence "Second" in
    // the field.
    repo.git({"config", "--local", "--add", "user.name", "First"});
    repo.git({"config", "--local", "--add", "user.name", "Second"});
    repo.git({"config", "--local", "user.email", "local@krel.invalid"});
    auto* sheet = open();
    ASSERT_FALSE(sheet->useGlobalIdentityCheckBox()->isChecked());
    EXPECT_EQ(sheet->usernameTextField()->text(), "Second");
    sheet->usernameTextField()->selectAll();
    // Quotes, # and ; have a meaning in git's configuration syntax and ë is more than one byte in
    // UTF-8, so this name comes back whole only if it is quoted and encoded properly on the way
    // in.
    typeText(sheet->usernameTextField(), QString::fromUtf8("Zoë \"Z\" = #1; O'Neil"));
    close(sheet, true);
    // --get-all prints one line per value, so a single line proves that both earlier names are
    // gone. A plain read would show only the last and miss a leftover.
    EXPECT_EQ(repo.git({"config", "--local", "--get-all", "user.name"}), "Zoë \"Z\" = #1; O'Neil\n");

    // Git creates config.lock before it changes the configuration and gives up if the file already
    // exists, so an empty file is enough to make the write fail while reads still work.
    const std::string lock = repo.gitDir() + "/config.lock";
    writeFile(lock, "");
    sheet = open();
    type(sheet->emailTextField(), "new@krel.invalid");
    // Clicked directly, because close() waits for the sheet to end and here it must stay open.
    sheet->submitButton->click();
    ASSERT_TRUE(waitFor([&] { return !sheet->statusLabel->isHidden() && !sheet->statusLabel->text().isEmpty(); }));
    // open() made a new spy for this sheet, so the end of the first sheet is not counted.
    EXPECT_EQ(ended->count(), 0);
    EXPECT_EQ(sheet->emailTextField()->text(), "new@krel.invalid");
    EXPECT_EQ(settingsConfig(repo, "user.email"), "local@krel.invalid\n");
    QFile::remove(QString::fromStdString(lock));
    // With the lock gone, the same sheet is submitted again without retyping, which shows that the
    // failed attempt kept the text and left the sheet usable.
    close(sheet, true);
    EXPECT_EQ(settingsConfig(repo, "user.email"), "new@krel.invalid\n");
}

TEST_F(RepositorySettingsSheetTest, AMalformedEmailKeepsTheSheetOpenAndWritesNothing)
{
    repo.git({"config", "--local", "user.name", "Local Name"});
    repo.git({"config", "--local", "user.email", "local@krel.invalid"});
    auto* sheet = open();
    // A valid name goes with the malformed e-mail, to show that the identity is not stored by
    // halves: the name must stay unwritten too.
    type(sheet->usernameTextField(), "Typed Name");
    type(sheet->emailTextField(), "Typed <typed@krel.invalid>");
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    // Waits for either outcome, so a sheet that ends fails the next assertion at once instead of
    // running into the time limit. The spy is asked first, so the label is not read once the sheet
    // has ended.
    ASSERT_TRUE(waitFor([&] {
        return ended->count() > 0 || (!sheet->statusLabel->isHidden() && !sheet->statusLabel->text().isEmpty());
    }));
    ASSERT_EQ(ended->count(), 0);
    EXPECT_TRUE(sheet->statusLabel->text().contains("Typed <typed@krel.invalid>"));
    EXPECT_EQ(settingsConfig(repo, "user.name"), "Local Name\n");
    EXPECT_EQ(settingsConfig(repo, "user.email"), "local@krel.invalid\n");

    type(sheet->emailTextField(), "typed@krel.invalid");
    close(sheet, true);
    EXPECT_EQ(settingsConfig(repo, "user.name"), "Typed Name\n");
    EXPECT_EQ(settingsConfig(repo, "user.email"), "typed@krel.invalid\n");
}

// Turning the repository's own template off removes every value git holds for it.
TEST_F(RepositorySettingsSheetTest, TheGlobalTemplateBoxUnsetsATemplateGivenTwice)
{
    // The value is the same both times, yet git holds two entries, and "git config --unset"
    // refuses a key with several values. If either entry were left, settingsConfig() would print
    // it, so "<unset>" proves that both are gone.
    writeFile(repo.path() + "/a.tmpl", "A\n");
    repo.git({"config", "--local", "--add", "commit.template", "a.tmpl"});
    repo.git({"config", "--local", "--add", "commit.template", "a.tmpl"});
    auto* sheet = open();
    ASSERT_FALSE(sheet->useGlobalCommitTemplateCheckBox()->isChecked());
    sheet->useGlobalCommitTemplateCheckBox()->click();
    waitForRefresh(sheet);
    EXPECT_EQ(settingsConfig(repo, "commit.template"), "<unset>");
    EXPECT_TRUE(sheet->useGlobalCommitTemplateCheckBox()->isChecked());
    // Submitting afterwards must not write the setting back.
    close(sheet, true);
    EXPECT_EQ(settingsConfig(repo, "commit.template"), "<unset>");
}

TEST_F(RepositorySettingsSheetTest, AScreenReadersToggleOfEachBoxIsStoredAsAClickIs)
{
    auto* sheet = open();
    // Triggers the box through its accessibility interface, without mouse or key events, so a
    // handler tied to those events would not run.
    ASSERT_TRUE(doAccessibleAction(sheet->useGlobalIdentityCheckBox()));
    waitForRefresh(sheet);
    EXPECT_EQ(settingsConfig(repo, "user.name"), "Krel Test\n");
    EXPECT_TRUE(sheet->usernameTextField()->isEnabled());
    ASSERT_TRUE(doAccessibleAction(sheet->useGlobalCommitTemplateCheckBox()));
    waitForRefresh(sheet);
    EXPECT_EQ(settingsConfig(repo, "commit.template"), ".git/commit_msg_template.txt\n");
    // No refresh is awaited for these two. Their values are loaded once the sheet has ended, and
    // it ends by Cancel, so they must have been stored by the toggle itself.
    ASSERT_TRUE(doAccessibleAction(sheet->signOffCheckBox()));
    ASSERT_TRUE(doAccessibleAction(sheet->noFastForwardCheckBox()));
    close(sheet, false);
    auto values = RepositorySettings::load(*module)->values();
    EXPECT_TRUE(values.signOff);
    EXPECT_TRUE(values.leanBranchingNoFastForward);

    // The sheet setting its boxes from what is stored writes nothing back.
    sheet = open();
    EXPECT_FALSE(sheet->useGlobalIdentityCheckBox()->isChecked());
    EXPECT_TRUE(sheet->signOffCheckBox()->isChecked());
    close(sheet, false);
    EXPECT_EQ(settingsConfig(repo, "user.name"), "Krel Test\n");
    EXPECT_EQ(settingsConfig(repo, "commit.template"), ".git/commit_msg_template.txt\n");
    values = RepositorySettings::load(*module)->values();
    EXPECT_TRUE(values.signOff);
    EXPECT_TRUE(values.leanBranchingNoFastForward);
}

TEST_F(RepositorySettingsSheetTest, TabWidthOutsideOneToSixteenIsNotStored)
{
    auto* sheet = open();
    QLineEdit* field = sheet->tabWidthTextField();
    // The order of the rows matters, since a rejected text leaves the previous value and each key
    // is judged as it is typed. "0" keeps the 12 of the row before. "17" stores 1 at its first
    // digit and then rejects 17. "-3" changes nothing, so 1 stays. "+16" passes through 1 to 16,
    // and "x" leaves 16.
    for (const auto& [text, stored] : {std::pair{"1", 1}, std::pair{"12", 12}, std::pair{"0", 12}, std::pair{"17", 1},
                                       std::pair{"-3", 1}, std::pair{"+16", 16}, std::pair{"x", 16}}) {
        SCOPED_TRACE(text);
        type(field, QString::fromLatin1(text));
        // Read without waiting, so the value has to be stored by the time each key event returns.
        EXPECT_EQ(module->settings().values().tabWidth, stored);
    }
    sheet->cancelButton->click();
}

TEST_F(RepositorySettingsSheetTest, TemplateLandsInTheGitDirectoryWithItsSetting)
{
    auto* sheet = open();
    EXPECT_TRUE(sheet->useGlobalCommitTemplateCheckBox()->isChecked());
    // Switching the box writes the setting at once, with a path relative to the work tree. The
    // text follows only on submit.
    sheet->useGlobalCommitTemplateCheckBox()->click();
    waitForRefresh(sheet);
    EXPECT_EQ(settingsConfig(repo, "commit.template"), ".git/commit_msg_template.txt\n");
    EXPECT_FALSE(sheet->commitTemplateTextView()->isReadOnly());

    sheet->commitTemplateTextView()->setPlainText("Subject\n\nWhy:\n");
    close(sheet, true);
    EXPECT_EQ(fileBytes(repo.gitDir() + "/commit_msg_template.txt"), "Subject\n\nWhy:\n");

    sheet = open();
    EXPECT_EQ(sheet->commitTemplateTextView()->toPlainText(), "Subject\n\nWhy:\n");
    // Cancel drops this text although the setting itself was stored earlier, so the file must keep
    // the bytes of the first submit.
    sheet->commitTemplateTextView()->setPlainText("Dropped\n");
    close(sheet, false);
    EXPECT_EQ(fileBytes(repo.gitDir() + "/commit_msg_template.txt"), "Subject\n\nWhy:\n");
}

TEST_F(RepositorySettingsSheetTest, AHomeRelativeTemplateIsSavedWhereGitReadsIt)
{
    const QString file = QDir::homePath() + "/krel-settings-template.txt";
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the sheet reads it.
    std::ofstream(file.toStdString()) << "Old\n";
    repo.git({"config", "--local", "commit.template", "~/krel-settings-template.txt"});
    auto* sheet = open();
    ASSERT_FALSE(sheet->useGlobalCommitTemplateCheckBox()->isChecked());
    QPlainTextEdit* view = sheet->commitTemplateTextView();
    EXPECT_EQ(view->toPlainText(), "Old\n");
    view->selectAll();
    QTest::keyClicks(view, "New");

    // The file is outside the repository, so the sheet asks before overwriting it.
    QTimer answer;
    // A modal box runs its own event loop and holds up the code that opened it, so the answer has
    // to come from a timer. When no message box is active, the callback does nothing.
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->buttons().constFirst()->click();
    });
    // Repeats every 20 ms because the moment the question appears is not known in advance.
    answer.start(20);
    close(sheet, true);
    EXPECT_EQ(fileBytes(file.toStdString()), "New");
    // The setting keeps its "~" form; only the file access expands it. The next check lets git
    // expand the path with --path and shows that it names the very file that was written.
    EXPECT_EQ(settingsConfig(repo, "commit.template"), "~/krel-settings-template.txt\n");
    EXPECT_EQ(repo.git({"config", "--path", "commit.template"}), file.toStdString() + "\n");
    QFile::remove(file);
}

TEST_F(RepositorySettingsSheetTest, ChosenGpgKeyIsStoredWhole)
{
    ThrowawayGpgKey key;
    // Without a usable key there is nothing to choose, so the test is skipped and gives the
    // reason.
    if (key.fingerprint().empty())
        GTEST_SKIP() << key.failure();
    auto* sheet = open();
    QComboBox* keys = sheet->gpgKeysPopUpButton();
    ASSERT_GE(keys->count(), 3) << sheet->gpgErrorLabel()->text().toStdString();
    EXPECT_EQ(keys->currentText(), "No GPG Key");
    const int index = keys->count() - 1;
    const QString full = keys->itemData(index).toString();
    // The entry's data is the end of the fingerprint, or all of it. Its label starts with just the
    // last 8 characters of that data, so the check on the stored key below tells the full value
    // from the short one.
    EXPECT_TRUE(QString::fromStdString(key.fingerprint()).endsWith(full));
    EXPECT_EQ(keys->itemText(index).left(8), full.right(8));
    keys->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the signal is sent by hand.
    emit keys->activated(index);
    EXPECT_EQ(RepositorySettings::load(*module)->values().signingKey, full);
    sheet->cancelButton->click();
}

TEST_F(RepositorySettingsSheetTest, FailedKeyListingShowsInTheBoxAndTheSheetStaysOpen)
{
    // A home that is a file makes gpg fail.
    TempDir broken;
    writeFile(broken.file("home"), "not a folder");
    // Must be set before open(), which returns only when the sheet's reads have arrived. It is
    // removed straight afterwards so that it does not reach later tests.
    qputenv("GNUPGHOME", QByteArray::fromStdString(broken.file("home")));
    auto* sheet = open();
    qunsetenv("GNUPGHOME");
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(ended->count(), 0);
    EXPECT_TRUE(!sheet->gpgErrorLabel()->isHidden());
    EXPECT_TRUE(sheet->gpgErrorLabel()->text().startsWith("Cannot list the GPG keys")) << sheet->gpgErrorLabel()->text().toStdString();
    // The choice of no key stays available even when the listing fails.
    EXPECT_EQ(sheet->gpgKeysPopUpButton()->itemText(0), "No GPG Key");
    sheet->cancelButton->click();
}

} // namespace
// The tab's refresh reads the command files as the sheet ends: what was typed is in them by then.
TEST_F(RepositorySettingsSheetTest, CustomCommandsTypedJustBeforeOkAreInTheirFilesWhenTheSheetEnds)
{
    auto* sheet = open();
    CustomCommandsPreferencesController* pane = sheet->customCommandsViewController();
    sheet->tabView()->setCurrentWidget(pane);
    ASSERT_TRUE(pane->isVisible());
    pane->addCustomCommand(CustomCommand::Target::repository);
    // The keys are added to the name the new command already has, which gives "Repository Custom
    // Command typed". Nothing confirms the edit before the sheet is submitted.
    QTest::keyClicks(pane->detailsNameTextField(), " typed");
    QStringList readAtEnd;
    // The files are read inside the signal handler, at the moment the sheet ends. Reading them
    // after close() would also accept a write that came later.
    QObject::connect(sheet, &KrelSheetController::sheetEnded, [&] {
        for (const auto& command : CustomCommandManager::loadRepositoryCommands(*module))
            readAtEnd << command->name;
    });
    close(sheet, true);
    EXPECT_EQ(readAtEnd, QStringList{"Repository Custom Command typed"});
}

} // namespace krel::test
