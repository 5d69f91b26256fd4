/*
 * Exercises the preferences window and its General, Commit and custom command panes as a user, the
 * keyboard or an assistive tool would, and compares the result with the stored defaults and files.
 * There is one shared window: closing it deletes it later from the event loop, and the next call
 * to shared makes a new one. Tests that need the toolbar or focus go through that window, while
 * others create a pane alone, some with a repository list of their own. UserDefaults::standard is
 * shared by the panes and the checks, so a value written by a click can be read back at once.
 */
#include "CustomCommands/CustomCommandsPreferencesController.h"
#include "Diff/DiffDisplayEvents.h"
#include "Git/CustomCommands/CustomCommandManager.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "Preferences/CommitPreferencesController.h"
#include "Preferences/GeneralPreferencesController.h"
#include "Preferences/PreferencesWindowController.h"
#include "support/LogCapture.h"
#include "support/TestRepo.h"
#include "ui/AccessibleActions.h"
#include "ui/UiApplication.h"
#include "platform/Gui/DiffFont.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace krel::test {
namespace {

// A file that cannot be opened reads as empty text, so a missing file shows up as a failed
// comparison in the caller.
QString prefsText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Isolates the settings before any pane exists and finishes the deletion of an earlier window, so
// that shared does not hand out one that is about to go.
class PreferencesPanesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        isolateGitEnvironment();
        uiApplication();
        // The window an earlier test closed goes now, not while this test waits for something.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The General pane's diff sample is read as any diff is: opening it logs no warning.
TEST_F(PreferencesPanesTest, SixPanesAndEachOpeningStartsAtGeneral)
{
    // Created before the window so that it hears what opening it logs.
    LogCapture log(LogLevel::Warning);
    // The window deletes itself after closing; the QPointer turns null then, which the tests use
    // to wait for the end.
    QPointer<PreferencesWindowController> window = PreferencesWindowController::shared();
    window->showPreferencesWindow();
    EXPECT_EQ(log.messages(LogLevel::Warning), QStringList());
    QStringList identifiers;
    for (QAction* item : window->toolbar()->actions())
        identifiers << item->objectName();
    // This order is also what the tests here count on when they pick a button by number: 1 is
    // commit, 2 is git and 4 is customactions.
    EXPECT_EQ(identifiers, (QStringList{"general", "commit", "git", "integration", "customactions", "updates"}));
    EXPECT_EQ(window->activePane(), window->pane("general"));
    EXPECT_EQ(window->windowTitle(), "General");
    // Switching panes never moves the window's edges.
    const QRect frame = window->geometry();
    for (QAction* item : window->toolbar()->actions()) {
        QTest::mouseClick(window->toolbar()->widgetForAction(item), Qt::LeftButton);
        EXPECT_EQ(window->geometry(), frame) << item->objectName().toStdString();
    }

    // Leaves General, so that both the repeated call and the reopening below have something to
    // tell apart.
    window->toolbar()->actions().at(2)->trigger();
    EXPECT_EQ(window->activePane(), window->pane("git"));
    EXPECT_EQ(window->windowTitle(), "Git");
    // Asking again while it is open keeps the pane on show.
    PreferencesWindowController::shared()->showPreferencesWindow();
    EXPECT_EQ(window->activePane(), window->pane("git"));

    QTest::keyClick(window, Qt::Key_Escape);
    // Has to be null before shared is called again, or the old window would be shown once more
    // with its pane still on Git.
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }));
    PreferencesWindowController* reopened = PreferencesWindowController::shared();
    reopened->showPreferencesWindow();
    EXPECT_EQ(reopened->activePane(), reopened->pane("general"));
    reopened->close();
}

// Works the toolbar through the accessibility interface alone, without pointer or keys, and checks
// both what the action does and what a screen reader is told.
TEST_F(PreferencesPanesTest, AssistiveToolsSwitchPanesWithTheToolbarButtons)
{
    QPointer<PreferencesWindowController> window = PreferencesWindowController::shared();
    window->showPreferencesWindow();
    QAction* git = window->toolbar()->actions().at(2);
    QWidget* gitButton = window->toolbar()->widgetForAction(git);
    ASSERT_TRUE(doAccessibleAction(gitButton));
    EXPECT_EQ(window->activePane(), window->pane("git"));
    EXPECT_EQ(window->windowTitle(), "Git");
    EXPECT_TRUE(git->isChecked());
    // The shown pane's button cannot be switched off.
    doAccessibleAction(gitButton);
    // Pressing a checkable button again would normally uncheck it, so the button's own state is
    // checked besides the pane.
    EXPECT_TRUE(qobject_cast<QToolButton*>(gitButton)->isChecked());
    EXPECT_EQ(window->activePane(), window->pane("git"));
    // Each reads as a tab, the shown pane's as the chosen one, not as a check box.
    for (QAction* item : window->toolbar()->actions()) {
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(window->toolbar()->widgetForAction(item));
        EXPECT_EQ(button->role(), QAccessible::PageTab) << item->text().toStdString();
        // Compares each button with the expected one, so a second button that reports itself as
        // chosen fails just as a missing one does.
        EXPECT_EQ(bool(button->state().selected), item == git) << item->text().toStdString();
    }
    window->close();
}

// From the keyboard alone: Tab reaches the panes' buttons before the shown pane's fields, Space
// switches to a pane, and Tab goes on into that pane's fields.
TEST_F(PreferencesPanesTest, TheKeyboardAloneSwitchesPanes)
{
    QPointer<PreferencesWindowController> window = PreferencesWindowController::shared();
    window->showPreferencesWindow();
    QWidget* gitButton = window->toolbar()->widgetForAction(window->toolbar()->actions().at(2));
    const auto focused = [&] { return window->focusWidget(); };
    // Walks to the Git button with Tab. While no widget has focus the key goes to the window, and
    // the limit of 40 turns an unreachable button into a failure instead of an endless loop.
    for (int presses = 0; presses < 40 && focused() != gitButton; ++presses)
        QTest::keyClick(focused() ? focused() : window.data(), Qt::Key_Tab);
    ASSERT_EQ(focused(), gitButton);
    QTest::keyClick(gitButton, Qt::Key_Space);
    EXPECT_EQ(window->activePane(), window->pane("git"));
    EXPECT_EQ(window->windowTitle(), "Git");
    // One round of Tab from where the pane put the keys: all the buttons in one run as they read,
    // the pane's fields in the other.
    QWidget* start = focused();
    QStringList runs;
    QList<QWidget*> buttons;
    // Goes round once and notes the kind of widget at each stop, with neighbours of one kind
    // folded together. The fields and the buttons should each come in one run; a button between
    // two fields would show as extra runs.
    for (int presses = 0; presses < 40; ++presses) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        const QString kind = window->pane("git")->isAncestorOf(focused())  ? "git"
                           : window->toolbar()->isAncestorOf(focused()) ? "button"
                                                                         : "other";
        if (kind == "button")
            buttons << focused();
        // Adds an entry only when the kind changes, so three fields and then six buttons give just
        // "git", "button".
        if (runs.isEmpty() || runs.back() != kind)
            runs << kind;
        if (focused() == start)
            break;
    }
    // A start in the middle of the fields splits their run in two: "git", "button", "git". The
    // last part is the beginning of the same round, so it is dropped before the comparison.
    if (runs.size() == 3 && runs.front() == runs.back())
        runs.removeLast();
    // A stop at a widget of neither group would add "other" here and fail.
    EXPECT_EQ(runs, (QStringList{"git", "button"}));
    QList<QWidget*> expected;
    for (QAction* item : window->toolbar()->actions())
        expected << window->toolbar()->widgetForAction(item);
    // Tab has to visit every button, each once, in the order in which the toolbar shows them.
    EXPECT_EQ(buttons, expected);
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return window.isNull(); }));
}

// Switches the order of revisions through the accessibility interface, first to dates and then
// back, and reads the stored flag after each step.
TEST_F(PreferencesPanesTest, AssistiveToolsSwitchTheRevisionOrder)
{
    QPointer<PreferencesWindowController> window = PreferencesWindowController::shared();
    window->showPreferencesWindow();
    auto* general = qobject_cast<GeneralPreferencesController*>(window->pane("general"));
    ASSERT_TRUE(general);
    UserDefaults& defaults = UserDefaults::standard();
    ASSERT_TRUE(doAccessibleAction(general->dateOrderRadioButton()));
    EXPECT_TRUE(general->dateOrderRadioButton()->isChecked());
    // A key that was never written could read as false too; this tells a stored false from an
    // absent one.
    EXPECT_TRUE(defaults.contains(PreferenceKey::useTopologicalCommitOrder));
    EXPECT_FALSE(defaults.value(PreferenceKey::useTopologicalCommitOrder));
    ASSERT_TRUE(doAccessibleAction(general->topologicalOrderRadioButton()));
    EXPECT_TRUE(defaults.value(PreferenceKey::useTopologicalCommitOrder));
    window->close();
}

TEST_F(PreferencesPanesTest, CustomCommandsAreWrittenWhileTheWindowIsStillOpen)
{
    // Where the commands of all repositories are stored. The file is read directly below and
    // removed at the end.
    const std::optional<QString> file = CustomCommandManager::globalURL();
    ASSERT_TRUE(file);
    QPointer<PreferencesWindowController> window = PreferencesWindowController::shared();
    window->showPreferencesWindow();
    window->toolbar()->actions().at(4)->trigger();
    auto* pane = qobject_cast<CustomCommandsPreferencesController*>(window->activePane());
    ASSERT_TRUE(pane);
    QToolButton* add = nullptr;
    // The button is known by its "+" alone, so the tool buttons are searched for it; the check
    // after the loop covers the case that none was found.
    for (QToolButton* button : pane->findChildren<QToolButton*>())
        add = button->text() == "+" ? button : add;
    ASSERT_TRUE(add && add->menu());
    add->menu()->actions().at(0)->trigger();
    // The new command comes with the name "Repository Custom Command" and the keys add to its end,
    // which gives the full name expected in the file.
    QTest::keyClicks(pane->detailsNameTextField(), " kept");

    // Nothing waits for the window to close: once typing pauses, a crash loses nothing.
    EXPECT_EQ(CustomCommandManager::shared().customCommands.size(), 1u);
    // Loads from the file and not from the shared manager, which has the command already, so this
    // waits for the write itself.
    ASSERT_TRUE(waitFor([&] {
        const CustomCommands written = CustomCommandManager::load(*file, false);
        return written.size() == 1 && written[0]->name == "Repository Custom Command kept";
    }));
    EXPECT_TRUE(window->isVisible());

    window->close();
    // The manager outlives the window and the test, so the command is taken out of memory as well
    // as off the disk.
    CustomCommandManager::shared().customCommands.clear();
    QFile::remove(*file);
}

// Takes the General pane through the life of its source folders: the last one that cannot be
// removed, sorting as folders are added, a duplicate, the home folder and the question before a
// removal. The list has a file of its own in the temporary folder, so the stored order can be read
// back.
TEST_F(PreferencesPanesTest, SourceFoldersReachTheRepositoryListInNumericOrder)
{
    TempDir dir;
    const QString root = QString::fromStdString(dir.path());
    const QString listFile = root + "/repositories.toml";
    RepositoryList list(listFile, std::nullopt, UserDefaults::standard());
    // A single folder, the case in which removal has to be refused.
    list.setSourceDirs({root + "/alpha/"});
    GeneralPreferencesController pane(list);
    // The last folder stays, and the disabled button says so where a user looks for it.
    pane.show();
    EXPECT_TRUE(pane.deleteSrcDirButton()->isVisible());
    EXPECT_FALSE(pane.deleteSrcDirButton()->isEnabled());
    EXPECT_EQ(pane.deleteSrcDirButton()->toolTip(), "Krel keeps at least one source folder");
    pane.tableView()->setFocus();
    pane.tableView()->setCurrentCell(0, 0);
    // The key must be refused as the button is: no question appears and the folder stays.
    QTest::keyClick(pane.tableView(), Qt::Key_Delete);
    EXPECT_FALSE(pane.findChild<QMessageBox*>());
    EXPECT_EQ(pane.sourceDirs(), QStringList{root + "/alpha/"});
    pane.hide();

    // Added out of order to show the sorting: Beta lands behind alpha as case is ignored, and
    // Project9 comes before Project10 as digits compare as numbers, where plain text would put
    // "10" first. Each path also gains a slash at its end.
    for (const QString& name : {QStringLiteral("Project10"), QStringLiteral("Project9"), QStringLiteral("Beta")})
        pane.addSourceDir(root + u'/' + name);
    const QStringList expected{root + "/alpha/", root + "/Beta/", root + "/Project9/", root + "/Project10/"};
    EXPECT_EQ(pane.sourceDirs(), expected);
    // The order is checked in the file itself too, as a list that sorts while loading would hide
    // an unsorted file.
    const QString stored = prefsText(listFile);
    EXPECT_LT(stored.indexOf(root + "/Project9/"), stored.indexOf(root + "/Project10/")) << stored.toStdString();
    // A second list on the same file stands for the next start of the program.
    RepositoryList reread(listFile, std::nullopt, UserDefaults::standard());
    reread.load();
    EXPECT_EQ(reread.sourceDirs(), expected);
    // The folder added last is first among the recent ones, whatever its place in the sorted list.
    EXPECT_EQ(UserDefaults::standard().value(PreferenceKey::recentCloneDirectories)->front(), root + "/Beta/");

    // A folder listed already (the panel gives it without its slash) is only selected.
    pane.addSourceDir(root + "/Project9");
    EXPECT_EQ(pane.sourceDirs(), expected);
    // Row 2 is Project9, after alpha and Beta: the path without a slash was matched with the
    // listed one that has it.
    EXPECT_EQ(pane.tableView()->currentRow(), 2);
    EXPECT_TRUE(pane.deleteSrcDirButton()->isEnabled());
    EXPECT_EQ(pane.deleteSrcDirButton()->toolTip(), "Remove Source Folder");

    const QString home = QDir::homePath();
    pane.addSourceDir(home);
    // The row is looked up by path, as the place of the home folder in the order depends on the
    // machine.
    const int homeRow = int(pane.sourceDirs().indexOf(home + u'/'));
    ASSERT_GE(homeRow, 0);
    // The home folder's row carries a tool tip while an ordinary folder's row has none.
    EXPECT_FALSE(pane.tableView()->item(homeRow, 0)->toolTip().isEmpty());
    const int otherRow = int(pane.sourceDirs().indexOf(root + "/alpha/"));
    ASSERT_GE(otherRow, 0);
    EXPECT_TRUE(pane.tableView()->item(otherRow, 0)->toolTip().isEmpty());

    // Deleting a folder asks first; Return, or Space on the focused button, keeps it.
    pane.show();
    const QStringList listed = pane.sourceDirs();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        // The question does not block: click returns with the box still to come, so the box is
        // waited for.
        pane.deleteSrcDirButton()->click();
        QPointer<QMessageBox> asked;
        ASSERT_TRUE(waitFor([&] {
            asked = pane.findChild<QMessageBox*>();
            return asked && asked->isVisible();
        }));
        ASSERT_TRUE(asked->focusWidget());
        // Return goes to the box, which passes it to its default button; Space presses whichever
        // button has focus. Both have to end in keeping the folder.
        QTest::keyClick(key == Qt::Key_Space ? asked->focusWidget() : asked.data(), key);
        ASSERT_TRUE(waitFor([&] { return !asked || !asked->isVisible(); }));
        EXPECT_EQ(pane.sourceDirs(), listed);
        // Deletes the closed box now, or findChild in the next round could find it in place of the
        // new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A folder added with "+" is scanned at once: its repositories are listed without a rescan.
TEST_F(PreferencesPanesTest, AnAddedSourceFolderIsScannedAtOnce)
{
    TempDir dir;
    const QString root = QString::fromStdString(dir.path());
    ASSERT_TRUE(QDir().mkpath(root + "/added/inner"));
    // The repository lies one level below the folder that is added, so it is found only if the
    // folder is really searched.
    ASSERT_EQ(runProgram({"git", "init", "-q", dir.file("added/inner")}, dir.path()).exitCode, 0);
    RepositoryList list(root + "/repositories.toml", std::nullopt, UserDefaults::standard());
    GeneralPreferencesController pane(list);
    pane.show();
    QTest::mouseClick(pane.findChild<QPushButton*>(QStringLiteral("addSrcDirButton")), Qt::LeftButton);
    QFileDialog* panel = nullptr;
    ASSERT_TRUE(waitFor([&] {
        panel = pane.window()->findChild<QFileDialog*>(QStringLiteral("sourceDirPanel"));
        return panel && panel->isVisible();
    }));
    auto* fileName = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(fileName);
    // Set as a whole and not typed, so that the panel's completer does not open over the field.
    fileName->setText(root + "/added");
    QTest::keyClick(fileName, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return pane.sourceDirs() == QStringList{root + "/added/"}; }));
    // The scan goes on after the folder is listed. Nothing here asks for it, so the repository can
    // only come from adding the folder.
    EXPECT_TRUE(waitFor([&] { return list.repository(root + "/added/inner").has_value(); }));
}

// Clicks each check box of the General pane once and follows the click to three places: the stored
// value, the defaults' change signal and, for two of them, a signal of the diff views.
TEST_F(PreferencesPanesTest, EachSwitchWritesItsKeyAndAnnouncesIt)
{
    RepositoryList list(std::nullopt, std::nullopt, UserDefaults::standard());
    GeneralPreferencesController pane(list);
    UserDefaults& defaults = UserDefaults::standard();
    // One check box and its key. An inverted box shows the opposite of what is stored, as when a
    // "disable" key is offered as something to switch on.
    struct Row {
        const Preference<bool>& key;
        bool inverted;
        const char* diffSignal; // the diff views' own announcement, if any
    };
    const Row rows[] = {
        {PreferenceKey::fetchRemotesAutomatically, false, nullptr},
        {PreferenceKey::fetchAllTags, false, nullptr},
        {PreferenceKey::pushAutomacicallyOnCommit, false, nullptr},
        {PreferenceKey::disableAutomaticStatusUpdate, true, nullptr},
        {PreferenceKey::updateSubmodulesOnCheckout, false, nullptr},
        {PreferenceKey::compactBranchLabels, false, nullptr},
        {PreferenceKey::disableSyntaxHighlighting, false, SIGNAL(diffDisableSyntaxHighlightingChanged())},
        {PreferenceKey::diffShowChangeMarks, false, SIGNAL(diffShowChangeMarksChanged())},
        {PreferenceKey::createBranchSheetCheckoutDontRemember, true, nullptr},
    };
    for (const Row& row : rows) {
        // Names the key in the output, as every row runs through the same checks.
        SCOPED_TRACE(row.key.key.data());
        QCheckBox* box = pane.checkBox(row.key.key);
        ASSERT_TRUE(box);
        // For an inverted row with a stored false, false != true gives true, so the box has to be
        // checked; for a plain row the comparison gives the stored value itself.
        EXPECT_EQ(box->isChecked(), defaults.value(row.key) != row.inverted);
        // New in each round, so signals from earlier rows are not counted.
        QSignalSpy changed(&defaults, &UserDefaults::valueChanged);
        std::unique_ptr<QSignalSpy> diffEvent;
        // The signal differs from row to row, so it is passed as the text that SIGNAL makes, which
        // QSignalSpy takes as well as a member pointer.
        if (row.diffSignal)
            diffEvent = std::make_unique<QSignalSpy>(&DiffDisplayEvents::shared(), row.diffSignal);
        const bool before = defaults.value(row.key);
        box->click();
        EXPECT_EQ(defaults.value(row.key), !before);
        EXPECT_TRUE(defaults.contains(row.key));
        // Looks for this key among the signals, as one click may announce others too.
        EXPECT_TRUE(std::any_of(changed.begin(), changed.end(),
                                [&](const QList<QVariant>& args) { return args.at(0).toString() == row.key.key; }));
        if (diffEvent) {
            EXPECT_EQ(diffEvent->count(), 1);
        }
    }
    SCOPED_TRACE("revision order");
    QSignalSpy changed(&defaults, &UserDefaults::valueChanged);
    pane.dateOrderRadioButton()->click();
    EXPECT_FALSE(defaults.value(PreferenceKey::useTopologicalCommitOrder));
    // One radio button goes on and the other off, but only one write may come from the pair.
    EXPECT_EQ(changed.count(), 1);
}

// The panel opens on the fixed font, which fontconfig names by an alias; a size chosen there is kept.
TEST_F(PreferencesPanesTest, TheDiffFontChosenInItsPanelIsKept)
{
    RepositoryList list(std::nullopt, std::nullopt, UserDefaults::standard());
    GeneralPreferencesController pane(list);
    pane.show();
    auto* button = pane.findChild<QPushButton*>("fontButton");
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QFontDialog* panel = nullptr;
    // The panel comes up after the click, so it is searched for until it is found and visible.
    ASSERT_TRUE(waitFor([&] { return (panel = pane.findChild<QFontDialog*>("fontPanel")) && panel->isVisible(); }));
    QLineEdit* size = nullptr;
    // The size field has no name to search by here; it is recognised by the 11 it shows when the
    // panel opens. A different starting size would leave it unfound and stop the test below.
    for (QLineEdit* field : panel->findChildren<QLineEdit*>()) {
        if (field->text() == "11")
            size = field;
    }
    ASSERT_TRUE(size);
    size->selectAll();
    QTest::keyClicks(size, "14");
    QPushButton* ok = panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QTest::mouseClick(ok, Qt::LeftButton);

    // The field shows the size with one decimal after the font's name, so 14 reads as "14.0".
    EXPECT_TRUE(pane.fontTextField()->text().endsWith(" - 14.0")) << pane.fontTextField()->text().toStdString();
    // Reads the font back from the defaults and not from the pane, as the diff views' users of
    // that setting would.
    EXPECT_EQ(DiffFont::of(UserDefaults::standard()).pointSizeF(), 14);
}

// Types limits into a pane without a window and checks them before and after Return. A value is
// stored only when the edit ends and only when it is in range; otherwise the field is marked and
// the old value stays.
TEST_F(PreferencesPanesTest, CommitLimitsOutOfRangeAreMarkedAndNotStored)
{
    UserDefaults& defaults = UserDefaults::standard();
    CommitPreferencesController pane;
    // One edit with the two limits stored after it; `marked` says whether the field then carries a
    // tool tip.
    struct Case {
        QLineEdit* field;
        const char* text;
        int low, high; // stored once Return ended the edit
        bool marked;
    };
    QLineEdit* low = pane.commitSubjectLowLimitTextField();
    QLineEdit* high = pane.commitSubjectHighLimitTextField();
    // Each row starts from what the one before left. From 50 and 70, a low of 72 is refused and 40
    // is taken; a high of 0, 201 or "x" leaves 70 in place and 200 is taken. The last row shows
    // that an empty field keeps 40. Reordering the rows changes the numbers expected.
    const Case cases[] = {
        {low, "72", 50, 70, true}, // above the high limit; the 7 typed on the way is not stored either
        {low, "40", 40, 70, false},
        {high, "0", 40, 70, true},
        {high, "201", 40, 70, true},
        {high, "x", 40, 70, true},
        {high, "200", 40, 200, false},
        {low, "", 40, 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int lowBefore = defaults.value(PreferenceKey::commitSubjectLimitLow);
        const int highBefore = defaults.value(PreferenceKey::commitSubjectLimitHigh);
        c.field->clear();
        QTest::keyClicks(c.field, QString::fromLatin1(c.text));
        // While typing, neither limit may change: "200" passes through 2 and 20 on its way, and
        // "40" through 4.
        EXPECT_EQ(defaults.value(PreferenceKey::commitSubjectLimitLow), lowBefore);
        EXPECT_EQ(defaults.value(PreferenceKey::commitSubjectLimitHigh), highBefore);
        QTest::keyClick(c.field, Qt::Key_Return);
        EXPECT_EQ(defaults.value(PreferenceKey::commitSubjectLimitLow), c.low);
        EXPECT_EQ(defaults.value(PreferenceKey::commitSubjectLimitHigh), c.high);
        // The tool tip has to appear on a refused value and be gone again after an accepted one,
        // as the two fields serve several rows.
        EXPECT_EQ(!c.field->toolTip().isEmpty(), c.marked);
    }

    QCheckBox* guide = pane.pageGuideAtColumnCheckbox();
    QLineEdit* column = pane.pageGuideAtColumnTextField();
    EXPECT_FALSE(guide->isChecked());
    guide->click();
    // Switching the guide on stores column 70 without anything being typed.
    EXPECT_EQ(defaults.value(PreferenceKey::pageGuideLinePosition), 70);
    // Each entry starts from the last stored column: 19 is refused and leaves 70, 0 and 120 are
    // stored, and 250 is refused and leaves 120.
    for (const auto& [text, stored] : {std::pair{"19", 70}, std::pair{"0", 0}, std::pair{"120", 120}, std::pair{"250", 120}}) {
        SCOPED_TRACE(text);
        column->clear();
        QTest::keyClicks(column, QString::fromLatin1(text));
        QTest::keyClick(column, Qt::Key_Return);
        EXPECT_EQ(defaults.value(PreferenceKey::pageGuideLinePosition), stored);
    }
    guide->click();
    // A stored 0 means that there is no guide; the field returns to 70 and keeps neither the
    // refused 250 nor the 120 stored before.
    EXPECT_EQ(defaults.value(PreferenceKey::pageGuideLinePosition), 0);
    EXPECT_EQ(column->text(), "70");
}

// A tool that toggles the page-guide box stores the guide and opens its field, as a click does.
TEST_F(PreferencesPanesTest, AssistiveToolsSwitchThePageGuide)
{
    UserDefaults& defaults = UserDefaults::standard();
    // Starts with the guide off, so the first action below switches it on and the second switches
    // it off again.
    defaults.set(PreferenceKey::pageGuideLinePosition, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QPointer<PreferencesWindowController> window = PreferencesWindowController::shared();
    window->showPreferencesWindow();
    // Chosen by its identifier here, so the toolbar plays no part in this test.
    window->showPane(QStringLiteral("commit"));
    auto* pane = qobject_cast<CommitPreferencesController*>(window->activePane());
    ASSERT_TRUE(pane);
    // The same action runs twice, and each time the box, its field and the stored column have to
    // agree: 70 with an open field, then 0 with a closed one.
    for (const auto& [on, stored] : {std::pair{true, 70}, std::pair{false, 0}}) {
        ASSERT_TRUE(doAccessibleAction(pane->pageGuideAtColumnCheckbox()));
        EXPECT_EQ(pane->pageGuideAtColumnCheckbox()->isChecked(), on);
        EXPECT_EQ(pane->pageGuideAtColumnTextField()->isEnabled(), on);
        EXPECT_EQ(defaults.value(PreferenceKey::pageGuideLinePosition), stored);
    }
    window->close();
    // Waits until the window is really gone, so that the next test gets a new one.
    EXPECT_TRUE(waitFor([&] { return window.isNull(); }));
}

// In the window, a limit typed over another is stored when focus leaves it, Return ends it or the
// window closes, and only when it is in range; what was stored is what the next start reads.
TEST_F(PreferencesPanesTest, ASubjectLimitIsStoredWhenItsEditEnds)
{
    UserDefaults& defaults = UserDefaults::standard();
    // Known limits to start from: a low of 90 is above 60 and out of range, while 45 and 55 are
    // inside it.
    defaults.set(PreferenceKey::commitSubjectLimitLow, 50);
    defaults.set(PreferenceKey::commitSubjectLimitHigh, 60);
    // A window an earlier test closed is still waiting to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Shows the window, makes it active and clicks the Commit button. Focus moves only in an
    // active window, and the first check below depends on that. The result is null when another
    // pane came up.
    const auto openCommitPane = [] {
        PreferencesWindowController* window = PreferencesWindowController::shared();
        window->showPreferencesWindow();
        window->activateWindow();
        // EXPECT and not ASSERT, as the fatal form returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::mouseClick(window->toolbar()->widgetForAction(window->toolbar()->actions().at(1)), Qt::LeftButton);
        return qobject_cast<CommitPreferencesController*>(window->activePane());
    };
    // Selects the old text and types over it, as a user would, so the field is not emptied from
    // code between the two values.
    const auto typeOver = [](QLineEdit* field, const char* text) {
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QString::fromLatin1(text));
    };
    // Taken before the pane is opened; the helper asks for the same shared window, so this pointer
    // sees it close.
    QPointer<PreferencesWindowController> window = PreferencesWindowController::shared();
    CommitPreferencesController* pane = openCommitPane();
    ASSERT_TRUE(pane);
    QLineEdit* low = pane->commitSubjectLowLimitTextField();

    typeOver(low, "90");
    // Tab moves the focus away, which ends the edit: 90 is judged, marked and not stored.
    QTest::keyClick(low, Qt::Key_Tab);
    EXPECT_FALSE(low->hasFocus());
    EXPECT_FALSE(low->toolTip().isEmpty());
    EXPECT_EQ(defaults.value(PreferenceKey::commitSubjectLimitLow), 50);

    typeOver(low, "45");
    // Still 50, so the keys alone stored nothing; Return in the next step does.
    EXPECT_EQ(defaults.value(PreferenceKey::commitSubjectLimitLow), 50);
    QTest::keyClick(low, Qt::Key_Return);
    EXPECT_EQ(defaults.value(PreferenceKey::commitSubjectLimitLow), 45);

    typeOver(low, "55");
    EXPECT_EQ(defaults.value(PreferenceKey::commitSubjectLimitLow), 45);
    // Closes the window with the edit still open. The 55 has to be stored on the way out, although
    // neither Tab nor Return ended it.
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !window; }));

    // A second set of defaults on the same settings file, so its values come from disk and not
    // from the memory of the shared one.
    UserDefaults reread(QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vastrimond"),
                                  QStringLiteral("Krel")).fileName());
    EXPECT_EQ(reread.value(PreferenceKey::commitSubjectLimitLow), 55);
    EXPECT_EQ(reread.value(PreferenceKey::commitSubjectLimitHigh), 60);
    // The old pane was deleted with its window, so the pointer is taken anew before it is used.
    pane = openCommitPane();
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->commitSubjectLowLimitTextField()->text(), "55");
    window = PreferencesWindowController::shared();
    window->close();
    EXPECT_TRUE(waitFor([&] { return window.isNull(); }));
}

TEST_F(PreferencesPanesTest, TheAiLoginButtonOpensTheServicesLogin)
{
    bool asked = false;
    // A static hook shared by every Commit pane. The function holds a reference to the local
    // `asked`, so it must not stay in place after the test.
    CommitPreferencesController::showAiLogin = [&](QWidget*, std::function<void()> done) {
        asked = true;
        // Stored before done is called, in the order of a finished login: the label is right as
        // soon as the callback returns, so no wait is needed below.
        UserDefaults::standard().set(PreferenceKey::openAiLoggedIn, true);
        done();
    };
    CommitPreferencesController installed;
    ASSERT_TRUE(installed.openAiLoginButton()->isEnabled());
    installed.openAiLoginButton()->click();
    EXPECT_TRUE(asked);
    EXPECT_EQ(installed.openAiStatusLabel()->text(), "Logged in");
    CommitPreferencesController::showAiLogin = nullptr;
}

} // namespace
} // namespace krel::test
