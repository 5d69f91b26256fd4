/*
 * Runs custom commands in an opened repository tab and checks what the user sees and what the
 * script leaves on disk. A test sets up its repository, opens the tab, then starts either a bare
 * action through CustomCommandExecution or a whole command through RunCustomCommand, which may ask
 * or show a dialog first. Sheets appear later from the event loop, so waitForSheet looks for them
 * among the tab's children. Scripts write into the repository folder, so a file's content, or its
 * absence, tells whether and how they ran.
 */
#include "support/Processes.h"
#include "ui/RepositoryTab/TabTestSupport.h"

#include "Commands/CommandSupport.h"
#include "CustomCommands/CustomCommandExecution.h"
#include "CustomCommands/CustomCommandResultController.h"
#include "CustomCommands/CustomCommandUIWindowController.h"
#include "ui/AccessibleNames.h"
#include "CustomCommands/RunCustomCommand.h"
#include "CustomCommands/RunSharedCustomCommandConfirmationController.h"
#include "Git/CustomCommands/CustomCommandManager.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Jobs/Job.h"
#include "Sheets/ErrorWindowController.h"
#include "Widgets/TextViews/TextBoxes.h"

#include <QLabel>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>

namespace krel::test {
namespace {

using Parameter = CustomCommandEnvironment::Parameter;

// The name keeps its placeholder; the shared flag decides whether running the command has to be
// confirmed first.
CustomCommandPtr runCommandOf(CustomCommandActionPtr action, bool shared = false)
{
    auto command = std::make_shared<CustomCommand>();
    command->name = QStringLiteral("Run ${repo:name}");
    command->action = std::move(action);
    command->shared = shared;
    return command;
}

class CustomCommandRunTest : public TabTest {
protected:
    // Null until openRepository() has run; the helpers below dereference it, so a test calls that
    // first.
    RepositoryController* controller = nullptr;
    TestRepo repo;

    // Commits once before opening. Branches or commits that the tab must know from the start are
    // made before this call.
    void openRepository()
    {
        repo.commitFile("a.txt", "one\n", "first");
        controller = openTab(repo);
        ASSERT_TRUE(controller);
    }

    // The default is a lone dummy parameter, for commands that stand on the repository and not on
    // a reference or file.
    CustomCommandEnvironment environment(std::vector<Parameter> parameters = {Parameter::dummy()}) const
    {
        return CustomCommandEnvironment(controller->document()->gitModule(), std::move(parameters));
    }

    // Returns the visible sheet of the given type, the last one if there are several, or null when
    // the wait runs out. Callers must check it before use. Hidden sheets are passed over, since
    // one that is closing may still be a child of the tab.
    template <class Sheet>
    Sheet* waitForSheet()
    {
        Sheet* found = nullptr;
        waitFor([&] {
            const auto sheets = tabOf(controller)->findChildren<Sheet*>();
            for (Sheet* sheet : sheets) {
                if (sheet->isVisible())
                    found = sheet;
            }
            return found != nullptr;
        });
        return found;
    }

    // Runs the action and waits until its job has ended and the tab has refreshed.
    std::shared_ptr<Job> runAndWait(const CustomCommandActionPtr& action, const CustomCommandEnvironment& env)
    {
        auto job = CustomCommandExecution::execute(action, CommandSupport::hostOf(controller), env, QStringLiteral("Run ${repo:name}"));
        EXPECT_TRUE(job);
        // Without a job there is nothing to wait for; the failure is already recorded and the
        // caller gets the null back.
        if (!job)
            return job;
        EXPECT_TRUE(waitFor([&] { return job->status() == Job::Status::finished; }));
        return job;
    }
};

TEST_F(CustomCommandRunTest, ScriptOutputOpensTheOutputWindowUnderTheExpandedName)
{
    openRepository();
    runAndWait(CustomCommandAction::sh(QStringLiteral("git status"), true), environment());
    auto* sheet = waitForSheet<CustomCommandResultController>();
    ASSERT_TRUE(sheet);
    // The sheet can be visible before its text is filled in, so the output is compared only once
    // it is complete.
    ASSERT_TRUE(waitFor([sheet] { return sheet->isOutputComplete(); }));
    EXPECT_EQ(unnamedControls(sheet).join(u", ").toStdString(), "");
    // The placeholder stands for the repository's folder name: for a repository at /tmp/abc the
    // sheet says "Run abc", and "Run abc completed" below it.
    const QString name = "Run " + QFileInfo(QString::fromStdString(repo.path())).fileName();
    EXPECT_EQ(sheet->messageLabel->text(), name);
    EXPECT_EQ(sheet->informativeLabel->text(), name + " completed");
    EXPECT_EQ(sheet->outputTextView()->toPlainText(), QString::fromStdString(repo.git({"status"})));
    sheet->submit();
}

TEST_F(CustomCommandRunTest, AFailingScriptShowsTheErrorSheetWithItsOutputAndRefreshes)
{
    openRepository();
    // The script makes a branch before it exits with 1. The branch can show up in the tab only if
    // a failed run refreshes it too.
    runAndWait(CustomCommandAction::sh(QStringLiteral("echo out; echo err >&2; git branch made-by-command; exit 1"), true),
               environment());
    auto* sheet = waitForSheet<ErrorWindowController>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->error().kind, ResultError::Kind::gitCallbackUnknownError);
    // the two streams are read apart, so their order is not fixed
    const QString shown = sheet->errorTextView()->toPlainText();
    EXPECT_TRUE(shown.contains("out\n") && shown.contains("err\n")) << shown.toStdString();
    // The refresh runs on its own time, so the references are read anew on each turn of the wait.
    EXPECT_TRUE(waitFor([this] {
        const auto& data = controller->document()->repositoryData();
        const auto& branches = data->references->localBranches();
        return std::any_of(branches.begin(), branches.end(), [](const auto& b) { return b->name() == "made-by-command"; });
    }));
    sheet->submit();
}

TEST_F(CustomCommandRunTest, ProgramArgumentsDropEmptyPieces)
{
    openRepository();
    TempDir dir;
    const std::string stub = dir.file("stub");
    // The stub prints the number of its arguments and then each one in brackets, so an empty
    // argument would show as [].
    writeFile(stub, "#!/bin/sh\necho \"$#\"\nfor a in \"$@\"; do echo \"[$a]\"; done\n");
    // The kernel needs the execute bit and the shell named in the first line needs to read the
    // file.
    QFile::setPermissions(QString::fromStdString(stub), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The two spaces between the arguments are the point: splitting at each space gives "-n", an
    // empty piece and the path. The stub must count 2 arguments, not 3.
    runAndWait(CustomCommandAction::process(QString::fromStdString(stub), QStringLiteral("-n  ${repo:path}"), true),
               environment());
    auto* sheet = waitForSheet<CustomCommandResultController>();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([sheet] { return sheet->isOutputComplete(); }));
    EXPECT_EQ(sheet->outputTextView()->toPlainText(), "2\n[-n]\n[" + controller->document()->gitModule()->path() + "]\n");
    sheet->submit();
}

TEST_F(CustomCommandRunTest, ACancelledRunLeavesNoProcessAndShowsNothing)
{
    openRepository();
    // A sleep time that is also unique to this test process: process 4321 sleeps for 600.4321
    // seconds, which no other process is likely to do.
    const QString marker = QStringLiteral("600.%1").arg(QCoreApplication::applicationPid());
    auto job = CustomCommandExecution::execute(CustomCommandAction::sh("sleep " + marker, true),
                                               CommandSupport::hostOf(controller), environment(), QStringLiteral("sleeper"));
    ASSERT_TRUE(job);
    // Looked up in /proc while children start: a pipe of ours could leak into one of them.
    const std::string cmdline = std::string("sleep") + '\0' + marker.toStdString() + '\0';
    // /proc ends each argument with a zero byte. The exact text "sleep", zero, marker, zero
    // therefore matches the sleep itself and not a shell whose script merely contains those words.
    const auto running = [&] {
        const auto lines = processCommandLines();
        return std::find(lines.begin(), lines.end(), cmdline) != lines.end();
    };
    // Cancelling before the child exists would prove nothing about ending it.
    ASSERT_TRUE(waitFor(running));
    job->monitor()->cancel();
    // The job may report its end before the child has left /proc, so both are awaited.
    EXPECT_TRUE(waitFor([&] { return job->status() == Job::Status::finished && !running(); }));
    EXPECT_TRUE(waitForRefresh(controller));
    // pgrep exits with 0 when something matches, and it doesn't count itself. With -f it searches
    // whole command lines, so it would also find a shell left behind with the sleep in its script.
    EXPECT_NE(runProgram({"pgrep", "-f", "sleep " + marker.toStdString()}, "/").exitCode, 0);
    // Queued events are delivered first; otherwise a sheet about to open would be missed by the
    // checks for none.
    QCoreApplication::processEvents();
    EXPECT_TRUE(tabOf(controller)->findChildren<CustomCommandResultController*>().isEmpty());
    EXPECT_TRUE(tabOf(controller)->findChildren<ErrorWindowController*>().isEmpty());
}

TEST_F(CustomCommandRunTest, DialogValuesAndHostileNamesReachTheScriptVerbatim)
{
    repo.commitFile("b.txt", "b\n", "files");
    // Git accepts this as a branch name. Pasted unquoted into a script, it would end the command
    // at the semicolon, and ${IFS} would turn into the blank that makes "touch pwned" run.
    const std::string branch = "x;touch${IFS}pwned";
    // The branch is made while "files" is the latest commit and openRepository() commits "first"
    // after it, so the subject read through the branch must be "files".
    repo.branch(branch);
    openRepository();
    ReferencePtr reference;
    for (const auto& b : controller->document()->repositoryData()->references->localBranches()) {
        if (b->name() == QString::fromStdString(branch))
            reference = b;
    }
    ASSERT_TRUE(reference);

    auto ui = std::make_shared<CustomCommandUI>();
    ui->title = QStringLiteral("Show ${ref}");
    ui->controls = {CustomCommandControl::genericTextBox(QStringLiteral("Text"))};
    // The text is used twice, bare and inside the script's own single quotes, and must come out
    // unchanged both times. With the commit subject in front, out.txt gets three lines.
    ui->buttons = {{QStringLiteral("Show"),
                    CustomCommandAction::sh(QStringLiteral("{ git show --no-patch --format=%s ${ref} --; "
                                                           "printf '%s\\n' $1{text} '$1{text}'; } > out.txt"),
                                            false)}};
    auto command = std::make_shared<CustomCommand>();
    command->name = QStringLiteral("Show");
    command->ui = ui;
    RunCustomCommand::execute(CommandSupport::hostOf(controller), command,
                              environment({Parameter::ofReference(reference)}));
    auto* dialog = waitForSheet<CustomCommandUIWindowController>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(unnamedControls(dialog).join(u", ").toStdString(), "");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->messageLabel->text(), "Show " + QString::fromStdString(branch));
    EXPECT_FALSE(dialog->cancelButton->isVisible());
    ASSERT_EQ(dialog->controlViews().size(), 1u);
    // The cast is unchecked; it holds because the only control was made by genericTextBox. The
    // typed text would close a double-quoted string and run "touch r" if it were inserted as it
    // is.
    static_cast<GenericTextBox*>(dialog->controlViews()[0])->textField()->setText("\"; touch r; \"");
    QTest::mouseClick(dialog->submitButton, Qt::LeftButton);
    const QString out = QString::fromStdString(repo.file("out.txt"));
    const QString expected = "files\n\"; touch r; \"\n\"; touch r; \"\n";
    // The shell creates out.txt before the commands fill it, so the wait is for the content and
    // not for the file. Its result is dropped because the comparison below shows the difference.
    waitFor([&] { return QString::fromStdString(fileBytes(out.toStdString())) == expected; });
    EXPECT_EQ(QString::fromStdString(fileBytes(out.toStdString())), expected);
    EXPECT_TRUE(waitForRefresh(controller));
    // Each name is a file that one of the two inserted texts would have created.
    for (const char* planted : {"pwned", "r"})
        EXPECT_FALSE(QFile::exists(QString::fromStdString(repo.file(planted)))) << planted;
}

// The editor stores an empty unchecked value; the option it stands for must then vanish, not
// reach the program as an empty argument. A checked value of two options stays two.
TEST_F(CustomCommandRunTest, ACheckBoxValueReachesTheScriptAsItsOwnWords)
{
    openRepository();
    auto ui = std::make_shared<CustomCommandUI>();
    // The last two arguments are the values for the checked and the unchecked box.
    ui->controls = {CustomCommandControl::checkBox(QStringLiteral("Stat"), false, QStringLiteral("--stat x"),
                                                   QString())};
    // printf repeats its format for each argument, so the brackets show where the words end. The
    // checked value "--stat x" gives <a><--stat><x><b>; an empty argument would add <> between a
    // and b.
    ui->buttons = {{QStringLiteral("Run"),
                    CustomCommandAction::sh(QStringLiteral("printf '<%s>' a $1{value} b > out.txt"), false)}};
    auto command = std::make_shared<CustomCommand>();
    command->name = QStringLiteral("Probe");
    command->ui = ui;
    const struct {
        bool check;
        std::string expected;
    } cases[] = {{false, "<a><b>"}, {true, "<a><--stat><x><b>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Without this the second round could read the output of the first.
        QFile::remove(QString::fromStdString(repo.file("out.txt")));
        RunCustomCommand::execute(CommandSupport::hostOf(controller), command, environment());
        auto* dialog = waitForSheet<CustomCommandUIWindowController>();
        ASSERT_TRUE(dialog);
        auto* box = static_cast<QCheckBox*>(dialog->controlViews()[0]);
        // The click lands 8 pixels from the left, on the box itself, because the middle of a
        // widget wider than its text may not react.
        if (c.check)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        ASSERT_EQ(box->isChecked(), c.check);
        QTest::mouseClick(dialog->submitButton, Qt::LeftButton);
        EXPECT_TRUE(waitFor([&] { return fileBytes(repo.file("out.txt")) == c.expected; }));
        EXPECT_EQ(fileBytes(repo.file("out.txt")), c.expected);
        // The refresh of one round is over before the next one opens its dialog.
        EXPECT_TRUE(waitForRefresh(controller));
    }
}

TEST_F(CustomCommandRunTest, EscapeClosesADialogWithoutCancelButton)
{
    openRepository();
    auto ui = std::make_shared<CustomCommandUI>();
    ui->title = QStringLiteral("Only OK");
    ui->buttons = {{QStringLiteral("OK"), CustomCommandAction::sh(QStringLiteral("touch ran"), false)}};
    auto command = std::make_shared<CustomCommand>();
    command->ui = ui;
    RunCustomCommand::execute(CommandSupport::hostOf(controller), command, environment());
    // The dialog is destroyed once it closes, and the QPointer turning null is how the test sees
    // that.
    QPointer<CustomCommandUIWindowController> dialog = waitForSheet<CustomCommandUIWindowController>();
    ASSERT_TRUE(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !dialog; }));
    // The button's action would have created this file, so its absence shows that Escape did not
    // press the button.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(repo.file("ran"))));
}

TEST_F(CustomCommandRunTest, EditedRepositoryFileIsReadByARefreshOfItsPart)
{
    openRepository();
    EXPECT_TRUE(controller->document()->repositoryData()->customCommands.empty());
    auto local = runCommandOf(CustomCommandAction::sh("true", false));
    // The copy is taken before the rename below, so the two commands end up with different names.
    // The cast there is needed because the pointer is to a const command.
    auto shared = std::make_shared<CustomCommand>(*local);
    std::const_pointer_cast<CustomCommand>(local)->name = "z local";
    shared->name = "shared";
    shared->shared = true;
    // Saving goes straight to the files, past the document, which still holds its empty list.
    CustomCommandManager::saveRepositoryCommands({local, shared}, *controller->document()->gitModule());

    // Only the head is marked as changed. The refresh must leave the commands alone, although
    // their files are already there.
    controller->document()->invalidatedSubdomains = Subdomain(Subdomain::head);
    controller->document()->refresh(RefreshSelection::keep(), true);
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_TRUE(controller->document()->repositoryData()->customCommands.empty());

    // Now the commands' own part is marked, and the same call reads both files.
    controller->document()->invalidatedSubdomains = Subdomain(Subdomain::customCommands);
    controller->document()->refresh(RefreshSelection::keep(), true);
    ASSERT_TRUE(waitFor([&] { return controller->document()->repositoryData()->customCommands.size() == 2; }));
    // The shared command comes first, although it was saved second.
    EXPECT_EQ(controller->document()->repositoryData()->customCommands[0]->name, "shared");
    EXPECT_TRUE(controller->document()->repositoryData()->customCommands[0]->shared);
    EXPECT_EQ(controller->document()->repositoryData()->customCommands[1]->name, "z local");
}

TEST_F(CustomCommandRunTest, SharedCommandsAskUntilTrustedAndAgainWhenTheirFileChanges)
{
    openRepository();
    const QString sharedFile = CustomCommandManager::sharedFilePath(*controller->document()->gitModule());
    const auto command = runCommandOf(CustomCommandAction::sh(QStringLiteral("echo x >> ran.txt"), false), true);
    CustomCommandManager::saveRepositoryCommands({command}, *controller->document()->gitModule());
    const QString ran = QString::fromStdString(repo.file("ran.txt"));
    // Each run appends one x, so the number of x in the file is the number of runs, and it is 0 as
    // long as nothing has run.
    const auto runs = [&] { return QString::fromStdString(fileBytes(ran.toStdString())).count('x'); };

    struct Step {
        const char* what;
        bool confirm;
        bool trust;
        bool asks;
        int runsAfter;
    };
    // The steps build on one another, so their order matters. The first ticks the trust box but
    // cancels, and the second must still ask. The third runs and trusts, so the fourth runs
    // unasked. The runs add up to 0, 1, 2 and 3.
    const Step steps[] = {
        {"cancel runs nothing", false, true, true, 0},
        {"run once without trust", true, false, true, 1},
        {"asks again, run and trust", true, true, true, 2},
        {"trusted: no question", true, true, false, 3},
    };
    for (const Step& step : steps) {
        RunCustomCommand::execute(CommandSupport::hostOf(controller), command, environment());
        // No sheet is looked for in the trusted step. That it didn't ask shows in the count, which
        // reaches 3 with nobody there to confirm.
        auto* sheet = step.asks ? waitForSheet<RunSharedCustomCommandConfirmationController>() : nullptr;
        if (step.asks) {
            ASSERT_TRUE(sheet) << step.what;
            EXPECT_EQ(sheet->commandTextView()->toPlainText(), "echo x >> ran.txt");
            sheet->trustThisRepositoryCheckbox()->setChecked(step.trust);
            // Return answers Cancel: running a repository's command is never the default.
            if (step.confirm)
                sheet->submit();
            else
                QTest::keyClick(sheet->focusWidget() ? sheet->focusWidget() : sheet, Qt::Key_Return);
        }
        // A step expecting 0 has nothing to wait for: that count holds from the start. Its check
        // comes after the refresh below, when a run started by mistake has had time to show.
        if (step.runsAfter > 0) {
            EXPECT_TRUE(waitFor([&] { return runs() == step.runsAfter; })) << step.what;
        }
        ASSERT_TRUE(waitForRefresh(controller));
        EXPECT_EQ(runs(), step.runsAfter) << step.what;
    }

    // Any change to the shared file takes the trust back.
    QFile file(sharedFile);
    // A newline at the end leaves the JSON's meaning as it was. The question must come back all
    // the same, so trust depends on the file's bytes and not on the commands in it.
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("\n");
    file.close();
    RunCustomCommand::execute(CommandSupport::hostOf(controller), command, environment());
    auto* sheet = waitForSheet<RunSharedCustomCommandConfirmationController>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->messageLabel->text(), "The custom command has come from the '" +
                                               QFileInfo(controller->document()->gitModule()->path()).fileName() + "' repository");
    // Seeing the question is enough; cancelling closes it without another run.
    sheet->cancel();
}

} // namespace
} // namespace krel::test
