/*
 * Drives the custom commands pane and its editors through their widgets and checks the files and
 * objects that come out. A pane test hands over its commands, either through a manager for the
 * global file or through a Git module with repository data, and only then shows the pane, which
 * fills its table from them. Edits change the commands in memory at once and reach the disk later:
 * when typing pauses, when the pane is hidden or destroyed, or when the application quits. The
 * editors also have tests of their own, which build them without a pane and read their result
 * after submit().
 */
#include "CustomCommands/CustomCommandActionButton.h"
#include "CustomCommands/CustomCommandsPreferencesController.h"
#include "CustomCommands/EditCustomCommandActionWindowController.h"
#include "CustomCommands/EditCustomCommandUIControlsWindowController.h"
#include "Git/CustomCommands/CustomCommandManager.h"
#include "support/TestRepo.h"
#include "ui/AccessibleActions.h"
#include "ui/UiApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace krel::test {
namespace {

using Target = CustomCommand::Target;

// Comparing parsed values makes blanks and the order of keys within an object irrelevant, while
// the order of the commands still counts. Text that doesn't parse gives an empty array.
QJsonValue paneJson(const QByteArray& bytes)
{
    return QJsonDocument::fromJson(bytes).array();
}

// A file that can't be opened gives empty bytes, so a missing file fails a comparison instead of
// stopping the test.
QByteArray paneFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A command with a plain script action, valid on its own, so that a test states only what it is
// about: name, place of storage and system.
CustomCommandPtr paneCommand(const QString& name, bool shared, CustomCommand::OS os = CustomCommand::OS::any)
{
    auto command = std::make_shared<CustomCommand>();
    command->name = name;
    command->shared = shared;
    command->os = os;
    command->action = CustomCommandAction::sh(QStringLiteral("git status"), true);
    return command;
}

// The pane as a preferences window shows it, in a plain window until that window exists.
class CustomCommandsPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uiApplication();
        host = std::make_unique<QWidget>();
        host->resize(900, 600);
        auto* layout = new QVBoxLayout(host.get());
        // The host is the pane's parent and destroys it, so resetting the host is how a test makes
        // the pane go.
        pane = new CustomCommandsPreferencesController(host.get());
        layout->addWidget(pane);
    }

    // Call it after the pane has been given its commands. Hiding the host again is what the tests
    // use as leaving the pane.
    void show()
    {
        host->show();
        QCoreApplication::processEvents();
    }

    // Returns a visible sheet or message box of the given type below the host, or null when the
    // wait runs out, which callers must check.
    template <class Sheet>
    Sheet* openSheet() const
    {
        Sheet* found = nullptr;
        waitFor([&] {
            for (Sheet* sheet : host->findChildren<Sheet*>())
                found = sheet->isVisible() ? sheet : found;
            return found != nullptr;
        });
        return found;
    }

    // The pane as the repository settings show it: the repository's shared and local commands.
    void editCommandsOf(TestRepo& repo)
    {
        repo.commitFile("a.txt", "a\n", "first");
        // In local mode the commands come from repositoryData, which the test sets itself before
        // showing the pane.
        pane->localMode = true;
        pane->gitModule = GitModule::locate(QString::fromStdString(repo.path()));
        // A failed ASSERT leaves only this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(pane->gitModule);
    }

    std::unique_ptr<QWidget> host;
    // Owned by the host through Qt's parent link; it dangles once the host is reset.
    CustomCommandsPreferencesController* pane = nullptr;
};

TEST_F(CustomCommandsPaneTest, FiveTargetsGiveTheGlobalFileAndEditsKeepTheCommandsOS)
{
    TempDir dir;
    const QString path = QString::fromStdString(dir.file("custom-commands.json"));
    CustomCommandManager manager(path);
    // The command is for another system than the default, so a rename that rebuilt it carelessly
    // would drop the "os" entry from the file.
    manager.customCommands = {paneCommand("Win", false, CustomCommand::OS::windows)};
    pane->manager = &manager;
    show();
    pane->selectRow(0);
    ASSERT_TRUE(pane->isShowingDetails());
    // The keys go to the end of the name, which turns "Win" into "Win 2".
    QTest::keyClicks(pane->detailsNameTextField(), " 2");
    for (Target target : {Target::repository, Target::revision, Target::reference, Target::file, Target::submodule})
        pane->addCustomCommand(target);
    // A new command is selected as soon as it is added, so the last of the five targets is
    // current.
    EXPECT_EQ(pane->selectedCustomCommand->name, "Submodule Custom Command");
    // Writing is delayed, so the file is read only after the pending write is done.
    pane->waitUntilSaved();

    // The file starts with a version entry and lists the commands by name, not in the order they
    // were added: the branch command came third and is first here. The system is written only for
    // the command that names one.
    const char* expected = R"([{"version": 2},
      {"name": "Branch Custom Command", "target": "reference", "referenceTargets": ["localBranch", "remoteBranch"],
       "action": {"type": "sh", "script": "git show ${ref}", "showOutput": true, "waitForExit": true}},
      {"name": "File Custom Command", "target": "file",
       "action": {"type": "sh", "script": "git log --oneline -- \"${file}\"", "showOutput": true, "waitForExit": true}},
      {"name": "Repository Custom Command", "target": "repository",
       "action": {"type": "sh", "script": "git status", "showOutput": true, "waitForExit": true}},
      {"name": "Revision Custom Command", "target": "revision",
       "action": {"type": "sh", "script": "git show ${sha}", "showOutput": true, "waitForExit": true}},
      {"name": "Submodule Custom Command", "target": "submodule",
       "action": {"type": "sh", "script": "git submodule update --remote -- ${submodule}", "showOutput": true,
                  "waitForExit": true}},
      {"name": "Win 2", "target": "repository", "os": "windows",
       "action": {"type": "sh", "script": "git status", "showOutput": true, "waitForExit": true}}])";
    EXPECT_EQ(paneJson(paneFileBytes(path)), paneJson(expected));
    // One command given and five added.
    EXPECT_EQ(manager.customCommands.size(), 6u);
    // The pane lives in the fixture and outlasts the manager, a local of this test, so it is left
    // while the manager still exists.
    host->hide();
}

// Each variable's meaning starts at one place, whatever the font makes of the tabs.
TEST_F(CustomCommandsPaneTest, TheVariablesHelpLinesUpEveryMeaning)
{
    TempDir dir;
    CustomCommandManager manager(QString::fromStdString(dir.file("custom-commands.json")));
    pane->manager = &manager;
    show();
    for (Target target : {Target::revision, Target::file, Target::reference}) {
        pane->addCustomCommand(target);
        QTextEdit* help = pane->descriptionTextView();
        ASSERT_TRUE(help->isVisible());
        QSet<int> starts;
        QStringList names;
        // Each line of the help is a text block holding a name, a tab and its meaning. Lines
        // without a tab are skipped.
        for (QTextBlock block = help->document()->begin(); block.isValid(); block = block.next()) {
            const qsizetype tab = block.text().indexOf(u'\t');
            if (tab < 0)
                continue;
            QTextCursor cursor(block);
            // The cursor goes to the first character behind the tab: in a block starting at 40
            // with its tab at index 4 that is 45. Its left edge is where the meaning begins on the
            // screen.
            cursor.setPosition(block.position() + int(tab) + 1);
            starts.insert(help->cursorRect(cursor).left());
            names << block.text().left(tab);
        }
        // Guards the check below, which says little unless real variable lines were found.
        EXPECT_TRUE(names.contains("$sha")) << names.join(", ").toStdString();
        // The set keeps each left edge once, so a single entry means that the meanings share one
        // column.
        EXPECT_EQ(starts.size(), 1) << names.join(", ").toStdString();
    }
    host->hide();
}

// Typing costs no write per key: the file follows once typing pauses, and what is still pending
// when the pane goes is written before it is gone.
TEST_F(CustomCommandsPaneTest, TypingIsWrittenOnceItPausesAndWhatIsLeftWhenThePaneGoes)
{
    TempDir dir;
    const QString path = QString::fromStdString(dir.file("custom-commands.json"));
    CustomCommandManager manager(path);
    pane->manager = &manager;
    show();
    pane->addCustomCommand(Target::repository);
    QTest::keyClicks(pane->detailsNameTextField(), " kept");
    // No time has been given for a pause yet. The manager already has the new name, so memory and
    // file differ at this point on purpose.
    EXPECT_FALSE(QFile::exists(path)) << "written while typing";
    EXPECT_EQ(manager.customCommands.at(0)->name, "Repository Custom Command kept");
    // Reads the name back from the disk and gives an empty string unless the file holds exactly
    // one command.
    const auto writtenName = [&] {
        const CustomCommands written = CustomCommandManager::load(path, false);
        return written.size() == 1 ? written[0]->name : QString();
    };
    ASSERT_TRUE(waitFor([&] { return writtenName() == "Repository Custom Command kept"; }));
    EXPECT_TRUE(pane->isVisible());

    // Quitting ends the process without unwinding: the pending write comes first.
    QTest::keyClicks(pane->detailsNameTextField(), "!");
    // The quit is queued before the loop starts and fires at once, well before a typing pause
    // would have written the "!".
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_EQ(writtenName(), "Repository Custom Command kept!");

    QTest::keyClicks(pane->detailsNameTextField(), "?");
    // Destroys the pane with the "?" still pending. From here on pane must not be used;
    // writtenName reads only the file.
    host.reset();
    EXPECT_EQ(writtenName(), "Repository Custom Command kept!?");
}

// A long address is cut at its head to the button's width, again whenever the window is resized.
TEST_F(CustomCommandsPaneTest, TheActionButtonCutsItsSummaryToItsWidth)
{
    TempDir dir;
    CustomCommandManager manager(QString::fromStdString(dir.file("custom-commands.json")));
    // More than 300 characters, far wider than the label in a window 900 pixels wide, so the text
    // has to be cut.
    const QString url = "https://example.com/" + QString(300, u'a') + "/end-of-address";
    auto command = std::make_shared<CustomCommand>(*paneCommand("Open", false));
    command->action = CustomCommandAction::url(url);
    manager.customCommands = {command};
    pane->manager = &manager;
    show();
    pane->selectRow(0);
    ASSERT_TRUE(pane->isShowingDetails());
    CustomCommandActionButton* button = pane->actionButton();
    QLabel* details = button->detailsTextField();
    // What the label shows is the address cut to the label's width at that moment.
    const auto fitted = [&] { return details->text() == details->fontMetrics().elidedText(url, Qt::ElideLeft, details->width()); };
    const QString wide = details->text();
    // 0x2026 is the ellipsis Qt puts in place of the part cut off. It stands in front, and the end
    // of the address stays readable.
    EXPECT_TRUE(wide.startsWith(QChar(0x2026)) && wide.endsWith("/end-of-address")) << wide.toStdString();
    EXPECT_TRUE(fitted());
    // The tooltip keeps the whole address, whatever the label shows.
    EXPECT_EQ(button->toolTip(), url);

    host->resize(host->width() - 300, host->height());
    // The label gets its new width from the layout while events are handled, so the test waits for
    // the text to change before it measures the fit.
    ASSERT_TRUE(waitFor([&] { return details->text().size() < wide.size(); }));
    EXPECT_TRUE(fitted());
    const QString narrow = details->text();
    // Back to the first width: the text must be cut again from the full address, since a cut of
    // the short text could not grow.
    host->resize(host->width() + 300, host->height());
    ASSERT_TRUE(waitFor([&] { return details->text().size() > narrow.size(); }));
    EXPECT_TRUE(fitted());
}

TEST_F(CustomCommandsPaneTest, LocalModeSplitsSharedAndLocalFiles)
{
    TestRepo repo;
    ASSERT_NO_FATAL_FAILURE(editCommandsOf(repo));
    const QString sharedFile = CustomCommandManager::sharedFilePath(*pane->gitModule);
    const QString localFile = CustomCommandManager::localFilePath(*pane->gitModule);
    auto data = std::make_shared<RepositoryData>();
    data->customCommands = {paneCommand("a shared", true), paneCommand("b local", false), paneCommand("c shared", true)};
    pane->repositoryData = data;

    show();
    // Showing and leaving alone must not create files in the user's repository.
    host->hide();
    EXPECT_FALSE(QFile::exists(sharedFile)) << "leaving without a change writes nothing";
    EXPECT_FALSE(QFile::exists(localFile));

    show();
    // The third command, "c shared", which is written to the shared file.
    pane->selectRow(2);
    EXPECT_TRUE(pane->sharedRadioButton()->isChecked());
    EXPECT_EQ(pane->locationLabel()->text(), ".krel/custom-commands.json");
    QTest::keyClicks(pane->detailsNameTextField(), "!");
    host->hide();
    const auto read = CustomCommandManager::loadRepositoryCommands(*pane->gitModule);
    // Read back, the shared commands come before the local one: a, b, c as given returns as a, c,
    // b.
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0]->name, "a shared");
    EXPECT_EQ(read[1]->name, "c shared!");
    EXPECT_TRUE(read[1]->shared);
    EXPECT_EQ(read[2]->name, "b local");

    // Both shared commands become local: the shared file goes.
    data = std::make_shared<RepositoryData>();
    data->customCommands = read;
    pane->repositoryData = data;
    show();
    // In the order just read, the two shared commands are rows 0 and 1.
    for (int row : {0, 1}) {
        pane->selectRow(row);
        pane->localRadioButton()->click();
    }
    EXPECT_EQ(pane->locationLabel()->text(), ".git/krel/custom-commands.json");
    host->hide();
    // With no shared command left the file is removed, not kept as an empty list.
    EXPECT_FALSE(QFile::exists(sharedFile));
    const auto local = CustomCommandManager::loadRepositoryCommands(*pane->gitModule);
    ASSERT_EQ(local.size(), 3u);
    EXPECT_TRUE(std::none_of(local.begin(), local.end(), [](const auto& c) { return c->shared; }));
}

TEST_F(CustomCommandsPaneTest, LinuxCanBeChosenForASharedCommandAndIsStoredAsSuch)
{
    TestRepo repo;
    ASSERT_NO_FATAL_FAILURE(editCommandsOf(repo));
    auto data = std::make_shared<RepositoryData>();
    data->customCommands = {paneCommand("build", true)};
    pane->repositoryData = data;
    show();
    pane->selectRow(0);
    QComboBox* os = pane->osPopUpButton();
    ASSERT_TRUE(os->isVisible());
    QStringList offered;
    for (int item = 0; item < os->count(); ++item)
        offered << os->itemText(item);
    EXPECT_EQ(offered, (QStringList{"Any", "MacOS", "Windows", "Linux"}));
    os->setFocus();
    // End jumps to the last entry, which is Linux in the list checked above.
    QTest::keyClick(os, Qt::Key_End);
    EXPECT_EQ(os->currentText(), "Linux");
    host->hide();
    // The raw bytes are checked for the stored spelling; reading the command back below would not
    // show it.
    EXPECT_TRUE(paneFileBytes(CustomCommandManager::sharedFilePath(*pane->gitModule)).contains("\"os\": \"linux\""));
    const auto read = CustomCommandManager::loadRepositoryCommands(*pane->gitModule);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->os, CustomCommand::OS::linux);
}

TEST_F(CustomCommandsPaneTest, AScreenReaderSetsWhereACommandIsStoredAndItsType)
{
    TestRepo repo;
    ASSERT_NO_FATAL_FAILURE(editCommandsOf(repo));
    auto data = std::make_shared<RepositoryData>();
    auto onReferences = std::make_shared<CustomCommand>(*paneCommand("c reference", false));
    onReferences->target = CustomCommand::Target::reference;
    // Starts with one kind of reference, so that adding another below shows that the first is
    // kept.
    onReferences->referenceTargets = {CustomCommand::ReferenceTarget::localBranch};
    data->customCommands = {paneCommand("a shared", true), paneCommand("b local", false), onReferences};
    pane->repositoryData = data;
    show();

    pane->selectRow(1);
    // An action has no dialog: the dialog's rows hide with their labels.
    const auto titleLabelShown = [&] {
        for (const QLabel* label : pane->findChildren<QLabel*>())
            if (label->text() == "Title:")
                return label->isVisibleTo(pane);
        return false;
    };
    EXPECT_FALSE(titleLabelShown());
    // The action goes through the accessibility interface and not through a mouse click, so the
    // pane must react to the button's change of state and not only to a click.
    ASSERT_TRUE(doAccessibleAction(pane->sharedRadioButton()));
    EXPECT_EQ(pane->locationLabel()->text(), ".krel/custom-commands.json");
    ASSERT_TRUE(doAccessibleAction(pane->commandTypeUIRadioButton()));
    // Showing each command in turn changes none of them.
    pane->selectRow(0);
    // Coming back to the row must bring back the dialog type chosen a moment ago.
    pane->selectRow(1);
    EXPECT_TRUE(pane->commandTypeUIRadioButton()->isChecked());
    EXPECT_TRUE(titleLabelShown());
    pane->selectRow(2);
    ASSERT_TRUE(doAccessibleAction(pane->referenceTargetButton(CustomCommand::ReferenceTarget::tag)));
    host->hide();
    const auto read = CustomCommandManager::loadRepositoryCommands(*pane->gitModule);
    ASSERT_EQ(read.size(), 3u);
    // The tag is added behind the local branch and replaces nothing.
    EXPECT_EQ(read[2]->referenceTargets,
              (std::vector{CustomCommand::ReferenceTarget::localBranch, CustomCommand::ReferenceTarget::tag}));
    EXPECT_EQ(read[0]->name, "a shared");
    EXPECT_TRUE(read[0]->action && !read[0]->ui);
    EXPECT_EQ(read[1]->name, "b local");
    // The command went from local to shared, so it is now read from the shared file and keeps its
    // place ahead of the local one.
    EXPECT_TRUE(read[1]->shared);
    // Choosing the dialog type takes the action away: a command has one or the other.
    EXPECT_TRUE(read[1]->ui && !read[1]->action);
}

TEST_F(CustomCommandsPaneTest, AfterARemovalEditsFollowTheTableSelection)
{
    // A manager without a path; this test looks only at the commands in memory.
    CustomCommandManager manager(std::nullopt);
    manager.customCommands = {paneCommand("first", false), paneCommand("second", false)};
    pane->manager = &manager;
    show();
    pane->selectRow(0);
    pane->removeSelectedItem();
    auto* alert = openSheet<QMessageBox>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), "Do you want to remove the custom command 'first'?");
    // Removing cannot be undone: Return answers Cancel.
    QSignalSpy answered(alert, &QMessageBox::buttonClicked);
    QTest::keyClick(alert, Qt::Key_Return);
    ASSERT_EQ(answered.size(), 1);
    EXPECT_EQ(answered[0][0].value<QAbstractButton*>()->text(), "Cancel");
    EXPECT_EQ(pane->customCommands.size(), 2u);
    QPointer<QMessageBox> gone(alert);
    // The first alert must be destroyed before the next is looked for, or openSheet could return
    // the old one.
    ASSERT_TRUE(waitFor([&] { return gone.isNull(); }));

    pane->removeSelectedItem();
    alert = openSheet<QMessageBox>();
    ASSERT_TRUE(alert);
    // The button is found by its text, as the user would find it.
    for (QAbstractButton* button : alert->buttons()) {
        if (button->text() == "Remove")
            button->click();
    }
    ASSERT_TRUE(waitFor([&] { return pane->customCommands.size() == 1; }));
    EXPECT_EQ(pane->customCommands[0]->name, "second");
    // The table lost its selection, and so do the details: an edit now changes nothing.
    EXPECT_TRUE(pane->tableView()->selectionModel()->selectedRows().isEmpty());
    EXPECT_FALSE(pane->isShowingDetails());
    EXPECT_EQ(pane->detailsFallbackLabel()->text(), "No Custom Command Selected");
    // The field still takes keys, but with nothing selected they must not reach the command that
    // moved up into the removed one's row.
    QTest::keyClicks(pane->detailsNameTextField(), "x");
    EXPECT_EQ(pane->customCommands[0]->name, "second");
    host->hide();
}

TEST_F(CustomCommandsPaneTest, CancelledEditorsHandBackTheSameObjects)
{
    CustomCommandManager manager(std::nullopt);
    auto command = std::make_shared<CustomCommand>();
    command->name = QStringLiteral("dialog");
    auto ui = std::make_shared<CustomCommandUI>();
    ui->title = QStringLiteral("T");
    // Two controls of different kinds, kept in ui so that the pointers can be compared after the
    // editors are cancelled.
    ui->controls = {CustomCommandControl::genericTextBox("A", std::nullopt, QStringLiteral("hint")),
                    CustomCommandControl::checkBox("B", false)};
    ui->buttons = {{QStringLiteral("OK"), CustomCommandAction::sh(QStringLiteral("echo"), true)}};
    command->ui = ui;
    manager.customCommands = {command};
    pane->manager = &manager;
    show();
    pane->selectRow(0);
    ASSERT_TRUE(pane->commandTypeUIRadioButton()->isChecked());

    pane->editUIControls();
    auto* controlsEditor = openSheet<EditCustomCommandUIControlsWindowController>();
    ASSERT_TRUE(controlsEditor);
    controlsEditor->selectRow(0);
    EXPECT_EQ(controlsEditor->genericPlaceholderTextField()->text(), "hint");
    // Changes an existing control and then adds one, so cancelling has both kinds of edit to drop.
    QTest::keyClicks(controlsEditor->titleTextField(), "changed");
    controlsEditor->addCheckBoxControl();
    controlsEditor->cancel();
    // Lets the pane handle the end of the sheet before the result is read.
    QCoreApplication::processEvents();
    ASSERT_EQ(pane->uiControlsButton()->controls.size(), 2u);
    // Shared pointers compare by address, so an equal copy would fail here: cancelling must leave
    // the very same objects.
    EXPECT_EQ(pane->uiControlsButton()->controls[0], ui->controls[0]);
    EXPECT_EQ(pane->uiControlsButton()->controls[1], ui->controls[1]);
    // The same object alone would not be enough, as the editor could have written into it; the
    // title shows that it did not.
    EXPECT_EQ(ui->controls[0]->title, "A");
    EXPECT_EQ(pane->customCommands[0], command);

    pane->editUIActionButton(1);
    auto* actionEditor = openSheet<EditCustomCommandActionWindowController>();
    ASSERT_TRUE(actionEditor);
    // The same check for the action editor: the changed script must neither reach the command nor
    // replace it.
    actionEditor->shScriptTextView()->setPlainText("rm -rf");
    actionEditor->cancel();
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->customCommands[0], command);
    EXPECT_EQ(manager.customCommands[0], command);
    host->hide();
}

TEST(CustomCommandControlsEditor, TheThirdControlDraggedFirstBecomesNumberOne)
{
    uiApplication();
    const CustomCommandControls given = {CustomCommandControl::genericTextBox("Text"),
                                         CustomCommandControl::checkBox("Force", false),
                                         CustomCommandControl::dropdown("Branch", "refs/heads/")};
    EditCustomCommandUIControlsWindowController editor(given);
    CustomCommandControlsModel* model = editor.model();
    // mimeData() hands its result to the caller, so the test owns it. The row dragged is the third
    // control, "Branch".
    std::unique_ptr<QMimeData> dragged(model->mimeData({model->index(2)}));
    // The drop goes to row 0 at the top level, which turns Text, Force, Branch into Branch, Text,
    // Force.
    EXPECT_TRUE(model->dropMimeData(dragged.get(), Qt::MoveAction, 0, 0, QModelIndex()));
    ASSERT_EQ(editor.controls().size(), 3u);
    EXPECT_EQ(editor.controls()[0], given[2]);
    // The number comes from the position, so the moved control goes from $3 to $1, in the list and
    // in the description below it.
    EXPECT_TRUE(model->data(model->index(0), Qt::DisplayRole).toString().startsWith("$1   Branch"));
    EXPECT_TRUE(editor.descriptionTextView()->toPlainText().endsWith("`$1{ref}` variable."));

    // A drop on its own place moves nothing.
    std::unique_ptr<QMimeData> same(model->mimeData({model->index(1)}));
    // Drop rows are the gaps between items: 2 is the gap right behind row 1, where the dragged
    // control already ends. Returning false reports that nothing was moved.
    EXPECT_FALSE(model->dropMimeData(same.get(), Qt::MoveAction, 2, 0, QModelIndex()));
    editor.submit();
    EXPECT_EQ(editor.outControls, (CustomCommandControls{given[2], given[0], given[1]}));
}

// A screen reader toggles the box without clicking it; showing another control's value is no toggle.
TEST(CustomCommandControlsEditor, CheckedByDefaultAnswersAnAssistiveToolsToggle)
{
    uiApplication();
    EditCustomCommandUIControlsWindowController editor(
        {CustomCommandControl::checkBox("Force", false), CustomCommandControl::checkBox("Quiet", true)});
    // Both controls are shown in the same box, so its state is rewritten with each selection.
    editor.selectRow(0);
    auto* box = editor.findChild<QCheckBox*>();
    ASSERT_TRUE(box);
    ASSERT_TRUE(doAccessibleAction(box));
    editor.selectRow(1);
    EXPECT_TRUE(box->isChecked());
    // Going back must show the toggle made before. It would be lost if only a real click were
    // recorded, or if showing "Quiet" counted as a change.
    editor.selectRow(0);
    EXPECT_TRUE(box->isChecked());
    editor.submit();
    ASSERT_EQ(editor.outControls.size(), 2u);
    EXPECT_TRUE(editor.outControls[0]->defaultValue);
    EXPECT_TRUE(editor.outControls[1]->defaultValue);
}

TEST(CustomCommandActionEditor, KindsShowTheirDefaultsAndThePathWarning)
{
    uiApplication();
    auto command = std::make_shared<CustomCommand>();
    command->target = Target::file;
    // The last flag is false here and true in the result compared at the end, although the test
    // never touches it.
    const auto initial = CustomCommandAction::process(QStringLiteral("$git"), QStringLiteral("log"), false, false);
    EditCustomCommandActionWindowController editor(command, initial, false);
    // findData() gives -1 for a kind that isn't offered.
    EXPECT_EQ(editor.actionTypePopUpButton()->findData(3), -1) << "no cancel kind for a command's own action";
    EXPECT_TRUE(editor.statusLabel->isHidden());
    editor.pathTextField()->clear();
    // Called directly, so the warning is checked without waiting for the editor to do it by
    // itself.
    editor.validateScriptPath();
    EXPECT_EQ(editor.statusLabel->text(), "Script path not found");
    EXPECT_FALSE(editor.statusLabel->isHidden());

    // The script offered depends on the command's target: for a file it uses ${file}.
    editor.actionTypeChanged(EditCustomCommandActionWindowController::shTag);
    EXPECT_EQ(editor.shScriptTextView()->toPlainText(),
              "count=$(git log --oneline -- ${file} | wc -l)\n\necho ${file:name} changes count: $count");
    EXPECT_TRUE(editor.showOutputCheckbox()->isChecked());
    editor.actionTypeChanged(EditCustomCommandActionWindowController::processTag);
    // The path was cleared above, yet going back to this kind fills in "$git" again.
    EXPECT_EQ(editor.pathTextField()->text(), "$git");
    editor.submit();
    ASSERT_TRUE(editor.outAction);
    // Both sides are dereferenced, so the actions are compared by value; the editor builds a new
    // object.
    EXPECT_EQ(*editor.outAction, *CustomCommandAction::process(QStringLiteral("$git"), QStringLiteral("log"), false, true));
}

} // namespace
} // namespace krel::test
