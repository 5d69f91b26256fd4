/*
 * Drives the issue tracker rules tab of the repository settings sheet against real rule files, a
 * shared one in the working tree and a local one in the git directory. Each test opens the sheet,
 * acts on the tab and closes the sheet with true to submit or false to cancel. Results are then
 * read from the tab, from the files' bytes, through git itself or from a reopened sheet. Rows are
 * addressed by position, so the tests rely on shared rules being loaded ahead of local ones.
 */
#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositoryData.h"
#include "Git/Repository/RepositorySettings.h"
#include "Git/Settings/BugtrackerCollection.h"
#include "RepositorySettings/BugtrackerRulesViewController.h"
#include "ui/RepositorySettings/RepositorySettingsTestSupport.h"
#include "support/TestRepo.h"
#include "ui/AccessibleActions.h"
#include "ui/UiApplication.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace krel::test {
namespace {

// Backslashes are escaped twice, for C++ and for git's config syntax: four here are two in the
// file and one in the regex. The pattern is then JIRA-(\d+), and $1 in the url stands for the
// captured number.
const char sharedRules[] = "[issuetracker \"Shared Jira\"]\n  regex = \"JIRA-(\\\\d+)\"\n  url = \"https://jira.example/browse/JIRA-$1\"\n";
// "Broken" is well-formed as config but its regex has an unclosed group, so the file parses while
// the pattern doesn't compile. The quotes around the first regex keep its # from starting a config
// comment.
const char localRules[] = "[issuetracker \"Local GitHub\"]\n  regex = \"#(\\\\d+)\"\n  url = \"https://github.com/o/r/issues/$1\"\n"
                          "[issuetracker \"Broken\"]\n  regex = \"(unclosed\"\n  url = \"https://x.example/$1\"\n";

// One string per row, name and level joined by a slash, so a single comparison covers order, names
// and levels.
QStringList ruleRows(const BugtrackerRulesViewController& tab)
{
    QStringList rows;
    for (int row = 0; row < tab.tableView()->rowCount(); ++row)
        rows << tab.tableView()->item(row, 0)->text() + u'/' + tab.tableView()->item(row, 1)->text();
    return rows;
}

class BugtrackerRulesTabTest : public RepositorySettingsSheetFixture {
protected:
    void SetUp() override
    {
        RepositorySettingsSheetFixture::SetUp();
        repo.write(".issuetracker", sharedRules);
        writeFile(repo.gitDir() + "/issuetracker", localRules);
    }
};

TEST_F(BugtrackerRulesTabTest, SharedRulesComeFirstAndEvenABrokenRuleIsShown)
{
    auto* sheet = open();
    auto& tab = *sheet->bugtrackerRulesViewController();
    EXPECT_EQ(ruleRows(tab), (QStringList{"Shared Jira/shared", "Local GitHub/local", "Broken/local"}));
    EXPECT_TRUE(tab.isShowingEditor());
    EXPECT_EQ(tab.bugtrackerLevelTextField()->text(), ".issuetracker");
    EXPECT_EQ(tab.bugtrackerRegexStatusLabel()->text(), "valid");
    // Row 2 is "Broken", whose regex can't compile; it is still listed and can be selected.
    tab.selectRow(2);
    EXPECT_EQ(tab.bugtrackerRegexStatusLabel()->text(), "invalid");
    EXPECT_EQ(tab.bugtrackerLevelTextField()->text(), ".git/issuetracker");
    close(sheet, false);
}

TEST_F(BugtrackerRulesTabTest, SamplesLinkTheirReferences)
{
    auto* sheet = open();
    auto& tab = *sheet->bugtrackerRulesViewController();
    QSignalSpy sample(&tab, &BugtrackerRulesViewController::sampleUpdated);
    tab.addJiraMultiprojectBugtrackerSample();
    // The links are not expected to be there as soon as the sample rule is added, so the test
    // waits for them before indexing the list.
    ASSERT_TRUE(waitFor([&] { return !tab.sampleLinks().isEmpty(); }));
    const auto links = tab.sampleLinks();
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0].url, "https://jira.example.com/browse/PRJ1-28");
    EXPECT_EQ(links[1].url, "https://jira.example.com/browse/PRJ2-45");
    EXPECT_TRUE(tab.bugtrackerSampleTextView()->toHtml().contains("href=\"https://jira.example.com/browse/PRJ2-45\""));

    QLineEdit* regex = tab.bugtrackerRegexTextField();
    regex->selectAll();
    // A lone "(" is an unclosed group, so the status turns invalid. The next keys complete it to
    // (PRJ1)-(\d+), which is valid, so the status has to follow the typing without a submit.
    QTest::keyClicks(regex, "(");
    EXPECT_EQ(tab.bugtrackerRegexStatusLabel()->text(), "invalid");
    QTest::keyClicks(regex, "PRJ1)-(\\d+)");
    EXPECT_EQ(tab.bugtrackerRegexStatusLabel()->text(), "valid");
    close(sheet, false);
}

TEST_F(BugtrackerRulesTabTest, SubmitMovesARuleBetweenFilesAndKeepsBrokenRulesAsTyped)
{
    auto* sheet = open();
    auto& tab = *sheet->bugtrackerRulesViewController();
    // Row 1 is "Local GitHub". After the submit it must be in the shared file and gone from the
    // local one; a move that only copied would fail the second check.
    tab.selectRow(1);
    tab.sharedLevelRadioButton()->click();
    close(sheet, true);
    const std::string shared = fileBytes(repo.file(".issuetracker"));
    const std::string local = fileBytes(repo.gitDir() + "/issuetracker");
    EXPECT_NE(shared.find("[issuetracker \"Shared Jira\"]"), std::string::npos) << shared;
    EXPECT_NE(shared.find("[issuetracker \"Local GitHub\"]"), std::string::npos) << shared;
    EXPECT_EQ(local.find("Local GitHub"), std::string::npos) << local;
    // The pattern that doesn't compile must survive the rewrite of the local file character for
    // character.
    EXPECT_NE(local.find("regex = \"(unclosed\""), std::string::npos) << local;

    // Removing the only local rule removes its file.
    sheet = open();
    auto& again = *sheet->bugtrackerRulesViewController();
    // Both other rules are shared by now, which leaves "Broken" in row 2 as the last local one.
    again.selectRow(2);
    ASSERT_EQ(again.tableView()->item(2, 0)->text(), "Broken");
    // Return, or Space on the focused button, keeps the rule.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        again.removeSelectedBugtrackerItem();
        // The box may be deleted as it closes, so it is held by a QPointer, and the wait below
        // takes null as closed.
        QPointer<QMessageBox> asked;
        ASSERT_TRUE(waitFor([&] { return (asked = host->findChild<QMessageBox*>()) && asked->isVisible(); }));
        ASSERT_TRUE(asked->focusWidget());
        // Return goes to the box itself and so tests its default button; Space goes to the button
        // that has the focus. Both must leave all three rules in place.
        QTest::keyClick(key == Qt::Key_Space ? asked->focusWidget() : asked.data(), key);
        ASSERT_TRUE(waitFor([&] { return !asked || !asked->isVisible(); }));
        EXPECT_EQ(again.bugtrackers().size(), 3);
        // Deletes the closed box now. Otherwise the next findChild() could return the old hidden
        // one, and the wait for a visible box would fail.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    again.removeSelectedBugtrackerItem();
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(waitFor([&] { return (alert = host->findChild<QMessageBox*>()) && alert->isVisible(); }));
    // The first button is the one that confirms: the rule count drops from 3 to 2.
    alert->buttons().front()->click();
    ASSERT_TRUE(waitFor([&] { return again.bugtrackers().size() == 2; }));
    close(sheet, true);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(repo.gitDir() + "/issuetracker")));
}

// The rule files escape what a name holds as git does: a name comes back as typed, quotes included.
TEST_F(BugtrackerRulesTabTest, ARuleNameComesBackAsTyped)
{
    auto* sheet = open();
    auto& tab = *sheet->bugtrackerRulesViewController();
    tab.addGitHubBugtrackerSample();
    QLineEdit* name = tab.bugtrackerNameTextField();
    // Quotes, backslash, #, ;, = and brackets all mean something in git's config syntax, and the ë
    // checks text beyond ASCII.
    const QString typed = QString::fromUtf8("Say \"hi\" to Zoë's = #1; [x] \\ tracker");
    name->selectAll();
    typeText(name, typed);
    close(sheet, true);
    // Git reads the file here, so the escaping is checked by a parser other than the tab's own.
    // --list prints section, name and key joined by dots, with the name unescaped.
    const auto listed = runProgram({"git", "config", "-f", repo.gitDir() + "/issuetracker", "--list"}, repo.path());
    EXPECT_NE(listed.out.find("issuetracker." + typed.toStdString() + ".regex="), std::string::npos) << listed.out;
    sheet = open();
    // The sample rule was saved as a local one, so it comes last after reopening.
    EXPECT_EQ(ruleRows(*sheet->bugtrackerRulesViewController()),
              (QStringList{"Shared Jira/shared", "Local GitHub/local", "Broken/local", typed + "/local"}));
    close(sheet, false);
}

TEST_F(BugtrackerRulesTabTest, AScreenReaderMovesARuleToTheSharedFileAsAClickDoes)
{
    auto* sheet = open();
    auto& tab = *sheet->bugtrackerRulesViewController();
    tab.selectRow(1);
    // Triggers the radio button through its accessible action instead of a mouse click; the level
    // field must change just the same.
    ASSERT_TRUE(doAccessibleAction(tab.sharedLevelRadioButton()));
    EXPECT_EQ(tab.bugtrackerLevelTextField()->text(), ".issuetracker");
    // Showing rules of either level in turn changes none of them.
    tab.selectRow(2);
    tab.selectRow(0);
    // The moved rule keeps row 1 while the sheet is open; only its level differs.
    EXPECT_EQ(ruleRows(tab), (QStringList{"Shared Jira/shared", "Local GitHub/shared", "Broken/local"}));
    close(sheet, true);
    EXPECT_NE(fileBytes(repo.file(".issuetracker")).find("[issuetracker \"Local GitHub\"]"), std::string::npos);
    EXPECT_EQ(fileBytes(repo.gitDir() + "/issuetracker").find("Local GitHub"), std::string::npos);
}

TEST_F(BugtrackerRulesTabTest, CancelWritesNothingAndASwitchedOffLoadLosesNoRule)
{
    // Taken before the sheet opens, so that cancelling can be checked byte for byte although a
    // sample rule was added in between.
    const std::string sharedBefore = fileBytes(repo.file(".issuetracker"));
    const std::string localBefore = fileBytes(repo.gitDir() + "/issuetracker");
    auto* sheet = open();
    sheet->bugtrackerRulesViewController()->addGitHubBugtrackerSample();
    close(sheet, false);
    EXPECT_EQ(fileBytes(repo.file(".issuetracker")), sharedBefore);
    EXPECT_EQ(fileBytes(repo.gitDir() + "/issuetracker"), localBefore);

    // With the links switched off the tab shows its fallback page, yet the three rules must still
    // be loaded, or the submit below could write files without them.
    module->settings().modify([](RepositorySettings::Values& values) { values.showBugtrackerLinks = false; });
    RepositorySettings::save(*module);
    sheet = open();
    auto& tab = *sheet->bugtrackerRulesViewController();
    EXPECT_TRUE(tab.isShowingDisabledFallback());
    EXPECT_EQ(tab.bugtrackers().size(), 3);
    tab.isEnabledCheckbox()->click();
    // Loaded afresh before the sheet is submitted: the checkbox takes effect at once and does not
    // wait for the submit.
    EXPECT_TRUE(RepositorySettings::load(*module)->values().showBugtrackerLinks);
    tab.addBugtrackerRule();
    close(sheet, true);
    const std::string local = fileBytes(repo.gitDir() + "/issuetracker");
    // The added rule, listed under its default name, joins the two local rules that were there
    // before.
    for (const char* name : {"Local GitHub", "Broken", "Issue Tracker Rule"})
        EXPECT_NE(local.find(name), std::string::npos) << name << "\n" << local;
    // The shared file must still hold its earlier text unchanged, though the submit came after a
    // switched-off load.
    EXPECT_NE(fileBytes(repo.file(".issuetracker")).find(sharedBefore), std::string::npos);
}

} // namespace
} // namespace krel::test
