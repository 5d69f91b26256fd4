#include "ui/Commands/BranchSheetTestSupport.h"

#include "InteractiveRebase/RebaseInteractiveController.h"
#include "InteractiveRebase/TodoRowDelegate.h"
#include "InteractiveRebase/TodoTableModel.h"
#include "CommitView/Message/CommitDescriptionTextView.h"
#include "CommitView/Message/CommitHeaderTextView.h"
#include "CommitView/Message/RewordPopoverController.h"
#include "Git/Commands/Rebase/Rebase.h"
#include "Git/Refs/RevisionPoint.h"
#include "Runs/Environment/RebaseEditorChannel.h"
#include "Widgets/Views/InputEventHandlerTableView.h"
#include "support/HelperBus.h"
#include "ui/AccessibleNames.h"
#include "ui/Window/WindowTestSupport.h"

#include <QAccessible>
#include <QAbstractButton>
#include <QCheckBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTimer>

#include <filesystem>

#include "Git/Commands/Log/LoadRevisionHeaders.h"
#include "Sheets/Errors/ErrorHeadline.h"
#include "platform/PreferenceKey.h"
#include "support/TestWaitsHere.h"
#include "ui/Sheets/ConfirmingAnswer.h"

namespace krel::test {
namespace {

using Command = InteractiveRebaseCommand;

// base, then A, B, C, D: the table shows D, C, B, A.
struct RebaseHistory {
    TestRepo repo;
    std::string base;
    std::map<char, std::string> shas;
    std::string head;
    std::string tree;

    RebaseHistory()
    {
        base = repo.commit("base", {{"base.txt", "base\n"}});
        // Each commit adds a file of its own: A adds a.txt with "a", B adds b.txt, and so on. That
        // is why these four can be moved, folded or dropped without a conflict.
        for (const char name : std::string("ABCD")) {
            const std::string file(1, char(std::tolower(name)));
            shas[name] = repo.commit(std::string(1, name), {{file + ".txt", file + "\n"}});
        }
        // Kept from before the rebase: head shows whether anything was rewritten, and tree whether
        // the final content is still the same.
        head = repo.revParse("HEAD");
        tree = repo.revParse("HEAD^{tree}");
    }

    std::string line(char command, char name, const std::string& subject = {})
    {
        return std::string(1, command) + " " + shas[name] + " " + (subject.empty() ? std::string(1, name) : subject) + "\n";
    }
    std::string todoPath() const { return repo.gitDir() + "/rebase-merge/git-rebase-todo"; }
    // The full messages since the base, newest first, without their final line feeds.
    std::vector<std::string> messages()
    {
        std::vector<std::string> messages;
        // With -z the messages are separated by NUL characters, so blank lines inside a message do
        // not split it.
        const std::string out = repo.git({"log", "-z", "--format=%B", base + "..HEAD"});
        for (const QString& message : qs(out).split(QChar(0), Qt::SkipEmptyParts)) {
            QString trimmed = message;
            while (trimmed.endsWith(u'\n'))
                trimmed.chop(1);
            messages.push_back(trimmed.toStdString());
        }
        return messages;
    }
    // The single ref is the branch itself; a backup branch or a stash left behind would make it
    // two.
    bool unchanged() { return repo.revParse("HEAD") == head && repo.lines({"for-each-ref"}).size() == 1; }
};

// Joins the repository, the sheet and the input events. The helpers address rows by their position
// at the time of the call, so an edit that moves a row changes the numbers for the calls after it.
class InteractiveRebaseSheetTest : public BranchSheetTest {
protected:
    RebaseInteractiveController* makeSheet(RebaseHistory& history,
                                           InteractiveRebaseAction::Action initialAction = InteractiveRebaseAction::SelectFirst{})
    {
        const GitModulePtr module = moduleOf(history.repo);
        const auto references = referencesOf(*module);
        // The sheet takes a loaded revision, not just a name. The list starts after this commit,
        // so "base" itself never has a row.
        const auto base =
            testWaitsFor([&] { return git::log::loadRevisions({*Sha::fromString(qs(history.base))}, *module); });
        InteractiveRebaseSheetInput input{nullptr,
                                          module,
                                          references.activeBranch(),
                                          std::make_shared<const RevisionPoint>(base.value().front()),
                                          std::move(initialAction),
                                          {}};
        return new RebaseInteractiveController(std::move(input));
    }

    // Shows the sheet, edits the list once git handed it over, then presses Start (or Cancel);
    // the sheet's outcome once git ended. `written` gets the todo file as git is let go on with.
    std::optional<KrelSheetResult> run(RebaseInteractiveController* sheet,
                                       const std::function<void(RebaseInteractiveController&)>& edit, bool start = true,
                                       const std::string& todoPath = {}, std::string* written = nullptr)
    {
        // The spy has to exist before the sheet is shown, or a list that arrives early would go
        // unnoticed and the wait below would run out.
        QSignalSpy loaded(sheet, &RebaseInteractiveController::todoListLoaded);
        if (written)
            QObject::connect(sheet, &RebaseInteractiveController::released, [written, todoPath](bool finish) {
                // This is the moment to read the file: git removes it together with its directory
                // when the rebase ends. On a cancel, finish is false and the text stays empty.
                if (finish)
                    *written = fileBytes(todoPath);
            });
        // Shared with the signal handler, which stays connected after this function returns. If a
        // wait runs out and the sheet ends later, the handler still writes to valid memory.
        const auto outcome = std::make_shared<std::optional<KrelSheetResult>>();
        QObject::connect(sheet, &KrelSheetController::sheetEnded,
                         [outcome](KrelSheetController* ended) { *outcome = ended->result; });
        sheet->showSheet(tab);
        // The sheet may also end before a list arrives, for instance with an error. That outcome
        // is returned at once, without an edit and without a click on its buttons.
        EXPECT_TRUE(waitFor([&] { return loaded.count() == 1 || outcome->has_value(); }, 30000));
        if (outcome->has_value())
            return *outcome;
        if (edit)
            edit(*sheet);
        QTest::mouseClick(start ? sheet->submitButton : sheet->cancelButton, Qt::LeftButton);
        // Commits dropped without a backup are asked for: the edit meant them.
        EXPECT_TRUE(confirmingWhileWaiting(sheet, QStringLiteral("dropCommitsAlert"), [&] { return outcome->has_value(); }));
        return *outcome;
    }

    static void select(RebaseInteractiveController& sheet, int row)
    {
        sheet.todoTableView->selectRow(row);
        sheet.todoTableView->setFocus();
    }
    // Selects the row and focuses the table first, because the key acts on the selected row of the
    // widget that gets it.
    static void press(RebaseInteractiveController& sheet, int row, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        select(sheet, row);
        QTest::keyClick(sheet.todoTableView, key, modifiers);
    }

    static void expectSuccess(const std::optional<KrelSheetResult>& outcome)
    {
        // Leaves this helper only, as an assertion in a function does; the calling test records
        // the failure and goes on with its next line.
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kind(), KrelSheetResult::Kind::success)
            << (outcome->error() ? outcome->error()->description().toStdString() : "");
    }

    HelperBus bus_;
};

TEST_F(InteractiveRebaseSheetTest, EditsBecomeTheTodoGitRunsAndTheHistoryItMakes)
{
    using Todo = std::string (*)(RebaseHistory&);
    struct Case {
        const char* name;
        std::function<void(RebaseInteractiveController&)> edit;
        Todo todo;
        std::vector<std::string> messages; // newest first
        // False where a commit is dropped: its file is then gone from the final tree. Moving,
        // folding and rewording leave the content as it was.
        bool sameTree = true;
    };
    const Case cases[] = {
        {"no change",
         [](RebaseInteractiveController& sheet) {
             // Each row paints its author's picture (the initials until another one arrives).
             QTableView& table = *sheet.todoTableView;
             // Grabs the painted cell of the top row and counts its different pixel colours. A
             // plainly filled cell would have one, so three or more show that a picture was drawn.
             const QImage cell =
                 table.viewport()->grab(table.visualRect(table.model()->index(0, TodoTableModel::avatar))).toImage();
             QSet<QRgb> colours;
             for (int y = 0; y < cell.height(); ++y)
                 for (int x = 0; x < cell.width(); ++x)
                     colours.insert(cell.pixel(x, y));
             EXPECT_GE(colours.size(), 3);
         },
         [](RebaseHistory& h) { return h.line('p', 'A') + h.line('p', 'B') + h.line('p', 'C') + h.line('p', 'D'); },
         {"D", "C", "B", "A"}},
        {"squash D and C into B",
         [](RebaseInteractiveController& sheet) {
             // D folds into C first. Folding C as well moves the target on to B, which becomes a
             // reword that carries the joined message. C and D are therefore written as fixups; as
             // squashes they would add their messages a second time.
             press(sheet, 0, Qt::Key_S);
             press(sheet, 1, Qt::Key_S);
             EXPECT_EQ(sheet.todoList().at(2)->command, Command::reword);
             EXPECT_EQ(sheet.todoList().at(2)->squashType, SquashType::target);
         },
         [](RebaseHistory& h) { return h.line('p', 'A') + h.line('r', 'B') + h.line('f', 'C') + h.line('f', 'D'); },
         {"B\n\nC\n\nD", "A"}},
        {"fixup D into C", [](RebaseInteractiveController& sheet) { press(sheet, 0, Qt::Key_F); },
         [](RebaseHistory& h) { return h.line('p', 'A') + h.line('p', 'B') + h.line('p', 'C') + h.line('f', 'D'); },
         {"C", "B", "A"}},
        {"fixup on the oldest row is refused",
         [](RebaseInteractiveController& sheet) {
             // Row 3 is A, the first commit after the base. The key must leave the command at pick
             // and give the reason in the status label.
             press(sheet, 3, Qt::Key_F);
             EXPECT_EQ(sheet.todoList().at(3)->command, Command::pick);
             EXPECT_EQ(sheet.statusLabel->text(), "The oldest commit has nothing below it to fold into");
         },
         [](RebaseHistory& h) { return h.line('p', 'A') + h.line('p', 'B') + h.line('p', 'C') + h.line('p', 'D'); },
         {"D", "C", "B", "A"}},
        {"reword B",
         [](RebaseInteractiveController& sheet) {
             sheet.rebaseCommandChanged(2, int(Command::reword));
             // An assertion that fails in an edit leaves just this lambda; run() still presses
             // Start, and the comparisons after it fail as well.
             ASSERT_TRUE(sheet.rewordPopover);
             EXPECT_EQ(sheet.rewordPopover->subjectTextView()->string(), "B");
             sheet.rewordPopover->subjectTextView()->setString("B, reworded");
             sheet.rewordPopover->descriptionTextView()->setPlainText("with a body");
             QTest::keyClick(sheet.rewordPopover->subjectTextView(), Qt::Key_Return, Qt::ControlModifier);
             // The popover counts as closed whether it has been deleted already or is merely
             // hidden.
             EXPECT_FALSE(sheet.rewordPopover && sheet.rewordPopover->isVisible());
         },
         [](RebaseHistory& h) { return h.line('p', 'A') + h.line('r', 'B', "B, reworded") + h.line('p', 'C') + h.line('p', 'D'); },
         {"D", "C", "B, reworded\n\nwith a body", "A"}},
        {"reword B by the row's edit button",
         [](RebaseInteractiveController& sheet) {
             QTableView& table = *sheet.todoTableView;
             const QModelIndex description = table.model()->index(2, TodoTableModel::description);
             // The delegate computes the button's rectangle from the cell, so there is no button
             // widget to click. The click goes to the viewport at the centre of that rectangle.
             const QRect button = TodoRowDelegate::editButtonRect(table.visualRect(description), description);
             QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, button.center());
             ASSERT_TRUE(sheet.rewordPopover);
             sheet.rewordPopover->subjectTextView()->setString("B, edited");
             QTest::mouseClick(sheet.rewordPopover->submitButton(), Qt::LeftButton);
             EXPECT_FALSE(sheet.rewordPopover && sheet.rewordPopover->isVisible());
         },
         [](RebaseHistory& h) { return h.line('p', 'A') + h.line('r', 'B', "B, edited") + h.line('p', 'C') + h.line('p', 'D'); },
         {"D", "C", "B, edited", "A"}},
        {"reword cancelled",
         [](RebaseInteractiveController& sheet) {
             sheet.rebaseCommandChanged(2, int(Command::reword));
             ASSERT_TRUE(sheet.rewordPopover);
             sheet.rewordPopover->subjectTextView()->setString("not kept");
             // Escape must discard the typed subject and also take back the command: the row was
             // set to reword before the popover opened.
             QTest::keyClick(sheet.rewordPopover->subjectTextView(), Qt::Key_Escape);
             EXPECT_EQ(sheet.todoList().at(2)->command, Command::pick);
         },
         [](RebaseHistory& h) { return h.line('p', 'A') + h.line('p', 'B') + h.line('p', 'C') + h.line('p', 'D'); },
         {"D", "C", "B", "A"}},
        {"reword B by keys alone, in a window a screen reader reaches",
         [](RebaseInteractiveController& sheet) {
             press(sheet, 2, Qt::Key_R);
             // The focus widget belongs to the active window, so the keys below reach the popover
             // only after it has become active.
             ASSERT_TRUE(waitFor([&] { return sheet.rewordPopover && sheet.rewordPopover->isActiveWindow(); }));
             QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
             bool reached = false;
             // Looks for the popover among the direct children of the accessible application, the
             // place where assistive programs find top-level windows.
             for (int i = 0; i < application->childCount(); ++i)
                 reached = reached || application->child(i)->object() == sheet.rewordPopover;
             EXPECT_TRUE(reached);
             QAccessibleInterface* window = QAccessible::queryAccessibleInterface(sheet.rewordPopover);
             EXPECT_EQ(window->role(), QAccessible::Window);
             EXPECT_EQ(window->text(QAccessible::Name), "Reword Commit");
             EXPECT_EQ(unnamedControls(sheet.rewordPopover).join(", ").toStdString(), "");
             EXPECT_EQ(QApplication::focusWidget(), sheet.rewordPopover->subjectTextView());
             // Selects the old subject so that the typed text replaces it instead of being added
             // to it.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(QApplication::focusWidget(), "B by keys");
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
             EXPECT_FALSE(sheet.rewordPopover && sheet.rewordPopover->isVisible());
             // The focus must return to the table, or someone working by keyboard could not go on
             // to the next row.
             EXPECT_TRUE(waitFor([&] { return sheet.todoTableView->hasFocus(); }));
         },
         [](RebaseHistory& h) { return h.line('p', 'A') + h.line('r', 'B', "B by keys") + h.line('p', 'C') + h.line('p', 'D'); },
         {"D", "C", "B by keys", "A"}},
        {"a reword that git would refuse or cut waits",
         [](RebaseInteractiveController& sheet) {
             sheet.rebaseCommandChanged(2, int(Command::reword));
             ASSERT_TRUE(sheet.rewordPopover);
             CommitHeaderTextView* subject = sheet.rewordPopover->subjectTextView();
             CommitDescriptionTextView* description = sheet.rewordPopover->descriptionTextView();
             QPushButton* reword = sheet.rewordPopover->submitButton();
             // Empty: refused, also by key.
             QTest::keyClick(subject, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(subject, Qt::Key_Backspace);
             // Two spaces in the description do not count as a message, so the button must stay
             // disabled.
             QTest::keyClicks(description, "  ");
             EXPECT_FALSE(reword->isEnabled());
             // The shortcut must obey the same rule as the disabled button: the popover stays
             // open.
             QTest::keyClick(subject, Qt::Key_Return, Qt::ControlModifier);
             ASSERT_TRUE(sheet.rewordPopover && sheet.rewordPopover->isVisible());
             // A line git would drop as a comment: refused, and said beside the field.
             QTest::keyClicks(subject, "B");
             QLabel* problem = sheet.rewordPopover->problemLabel();
             // With "B" as the subject and only spaces below it there is nothing for git to cut,
             // so no problem is shown yet.
             EXPECT_FALSE(problem->isVisible());
             QTest::keyClick(description, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(description, "#12 is fixed");
             EXPECT_FALSE(reword->isEnabled());
             EXPECT_TRUE(problem->isVisible());
             EXPECT_EQ(problem->text(), "git drops the lines that start with \"#\" in this rebase: change them to reword.");
             // Read whole, not cut to the width it first had.
             EXPECT_GE(problem->height(), problem->heightForWidth(problem->width()));
             // Text typed at the start of the line makes it "Fixes #12 is fixed". The comment
             // character no longer comes first, so the button is enabled again and the message is
             // kept whole.
             QTest::keyClick(description, Qt::Key_Home);
             QTest::keyClicks(description, "Fixes ");
             ASSERT_TRUE(reword->isEnabled());
             EXPECT_FALSE(problem->isVisible());
             QTest::keyClick(description, Qt::Key_Return, Qt::ControlModifier);
         },
         [](RebaseHistory& h) { return h.line('p', 'A') + h.line('r', 'B') + h.line('p', 'C') + h.line('p', 'D'); },
         {"D", "C", "B\n\nFixes #12 is fixed", "A"}},
        {"squash D past dropped C into B",
         [](RebaseInteractiveController& sheet) {
             // C is set to drop after D was folded into it. The fold then passes through C and
             // lands on B, so D's change and message survive while C's do not. In the file the
             // drop line stands between B and D, and git still folds D into B.
             press(sheet, 0, Qt::Key_S);
             press(sheet, 1, Qt::Key_D);
             EXPECT_EQ(sheet.todoList().at(1)->squashType, SquashType::through);
             EXPECT_EQ(sheet.todoList().at(2)->squashType, SquashType::target);
         },
         [](RebaseHistory& h) { return h.line('p', 'A') + h.line('r', 'B') + h.line('d', 'C') + h.line('f', 'D'); },
         {"B\n\nD", "A"},
         false},
        {"squash onto a dropped oldest row is refused",
         [](RebaseInteractiveController& sheet) {
             // With A dropped, B has no kept commit below it to fold into. The squash is refused
             // just as on the oldest row, and B stays a pick.
             press(sheet, 3, Qt::Key_D);
             press(sheet, 2, Qt::Key_S);
             EXPECT_EQ(sheet.todoList().at(2)->command, Command::pick);
             EXPECT_EQ(sheet.statusLabel->text(), "The oldest commit has nothing below it to fold into");
         },
         [](RebaseHistory& h) { return h.line('d', 'A') + h.line('p', 'B') + h.line('p', 'C') + h.line('p', 'D'); },
         {"D", "C", "B"},
         false},
        {"drop C", [](RebaseInteractiveController& sheet) { press(sheet, 1, Qt::Key_D); },
         [](RebaseHistory& h) { return h.line('p', 'A') + h.line('p', 'B') + h.line('d', 'C') + h.line('p', 'D'); },
         {"D", "B", "A"},
         false},
        {"move D down by key",
         [](RebaseInteractiveController& sheet) {
             // Ctrl+Down swaps D with C, and the selection moves to row 1 with it, so that
             // pressing the key again would move the same commit.
             press(sheet, 0, Qt::Key_Down, Qt::ControlModifier);
             EXPECT_EQ(sheet.selectedRows(), std::vector<int>{1});
         },
         [](RebaseHistory& h) { return h.line('p', 'A') + h.line('p', 'B') + h.line('p', 'D') + h.line('p', 'C'); },
         {"C", "D", "B", "A"}},
        {"drag A to the top",
         [](RebaseInteractiveController& sheet) {
             auto* model = sheet.todoTableView->model();
             std::unique_ptr<QMimeData> data(model->mimeData({model->index(3, 0)}));
             EXPECT_TRUE(data->hasFormat("application/x-krel-rebase-item"));
             model->dropMimeData(data.get(), Qt::MoveAction, 0, 0, {});
             EXPECT_EQ(sheet.selectedRows(), std::vector<int>{0});
         },
         [](RebaseHistory& h) { return h.line('p', 'B') + h.line('p', 'C') + h.line('p', 'D') + h.line('p', 'A'); },
         {"A", "D", "C", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RebaseHistory history;
        std::string written;
        expectSuccess(run(makeSheet(history), c.edit, true, history.todoPath(), &written));
        // The file is checked as well as the history, since different lists can lead to the same
        // messages.
        EXPECT_EQ(written, c.todo(history));
        EXPECT_EQ(history.messages(), c.messages);
        // Compares two booleans: a case with sameTree false fails if the tree did not change, so a
        // drop that had no effect is noticed.
        EXPECT_EQ(history.repo.revParse("HEAD^{tree}") == history.tree, c.sameTree);
        EXPECT_FALSE(std::filesystem::exists(history.repo.gitDir() + "/rebase-merge"));
    }
}

TEST_F(InteractiveRebaseSheetTest, SquashesFoldedIntoAnEditStepKeepTheirMessages)
{
    RebaseHistory history;
    std::string written;
    const auto outcome = run(
        makeSheet(history),
        [](RebaseInteractiveController& sheet) {
            // C is marked as an edit before D is folded into it, which decides how the fold is
            // written.
            press(sheet, 1, Qt::Key_E);
            press(sheet, 0, Qt::Key_S);
        },
        true, history.todoPath(), &written);
    expectSuccess(outcome);
    // C keeps its edit command and cannot become the reword that carries a joined message. D is
    // therefore written as a squash and not as a fixup, and git joins the two messages when it
    // goes on after the stop.
    EXPECT_EQ(written, history.line('p', 'A') + history.line('p', 'B') + history.line('e', 'C', "C") + history.line('s', 'D'));
    // git stopped at C; going on folds D in with the message shown in the list.
    ASSERT_TRUE(std::filesystem::exists(history.repo.gitDir() + "/rebase-merge"));
    ASSERT_TRUE(testWaitsFor([&] { return git::rebase::continueRebase(*moduleOf(history.repo)); }).ok());
    EXPECT_EQ(history.messages(), (std::vector<std::string>{"C\n\nD", "B", "A"}));
    EXPECT_EQ(history.repo.revParse("HEAD^{tree}"), history.tree);
}

// A drop landed between rows only on a thin edge; the halves of a row now say above or below.
TEST_F(InteractiveRebaseSheetTest, ADropOnTheUpperOrLowerHalfOfARowGoesAboveOrBelowIt)
{
    RebaseHistory history;
    std::string written;
    expectSuccess(run(makeSheet(history), [](RebaseInteractiveController& sheet) {
        QTableView& table = *sheet.todoTableView;
        // Sends the three events of a real drag to the viewport, where item views receive them.
        // The offset is counted from the middle of the target row, so a negative one falls in its
        // upper half.
        const auto dropRow = [&table](int row, int onRow, int offset) {
            std::unique_ptr<QMimeData> data(table.model()->mimeData({table.model()->index(row, 0)}));
            const QPoint at = table.visualRect(table.model()->index(onRow, TodoTableModel::description)).center() +
                              QPoint(0, offset);
            QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(table.viewport(), &enter);
            QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(table.viewport(), &move);
            EXPECT_TRUE(move.isAccepted());
            QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(table.viewport(), &drop);
        };
        // The table starts as D, C, B, A. Putting A above C gives D, A, C, B, so row 3 is B for
        // the next call. Putting B below D gives D, B, A, C, with the moved row at 1. Read from
        // the oldest, the file is C, A, B, D.
        dropRow(3, 1, -4); // A onto the upper half of C
        dropRow(3, 0, 4);  // B onto the lower half of D
        EXPECT_EQ(sheet.selectedRows(), std::vector<int>{1});
    }, true, history.todoPath(), &written));
    EXPECT_EQ(written, history.line('p', 'C') + history.line('p', 'A') + history.line('p', 'B') + history.line('p', 'D'));
    EXPECT_EQ(history.messages(), (std::vector<std::string>{"D", "B", "A", "C"}));
}

// git's autosquash gives an "amend!" commit as "fixup -C": its message replaces the target's.
TEST_F(InteractiveRebaseSheetTest, AnAmendCommitReplacesItsTargetsMessageAsGitsOwnRebaseDoes)
{
    const struct {
        const char* name;
        std::function<void(RebaseInteractiveController&)> edit;
        // With -C git takes the amending commit's message as it stands; with -c it also opens the
        // editor, which is how a message changed in the list gets in.
        const char* flag;
        std::vector<std::string> messages; // newest first
    } cases[] = {
        {"as git listed it", [](RebaseInteractiveController&) {}, "-C",
         {"D", "C", "B amended\n\nwith a body", "A"}},
        {"target reworded in the list",
         [](RebaseInteractiveController& sheet) {
             // Five rows here: D, C, the amending commit, B, A. Autosquash has put the amending
             // commit right after B in the file, so it is row 2 and its target B is row 3.
             sheet.rebaseCommandChanged(3, int(Command::reword));
             ASSERT_TRUE(sheet.rewordPopover);
             EXPECT_EQ(sheet.rewordPopover->subjectTextView()->string(), "B amended");
             sheet.rewordPopover->subjectTextView()->setString("B, mine");
             // Clearing the description drops the body that came from the amending commit, so the
             // expected message is the subject alone.
             sheet.rewordPopover->descriptionTextView()->setPlainText("");
             QTest::keyClick(sheet.rewordPopover->subjectTextView(), Qt::Key_Return, Qt::ControlModifier);
         },
         "-c", {"D", "C", "B, mine", "A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RebaseHistory history;
        const std::string amend =
            history.repo.commit("amend! B\n\nB amended\n\nwith a body", {{"b.txt", "b amended\n"}});
        // Taken again because the amending commit changes b.txt; the tree stored in the history is
        // the one from before it.
        const std::string tree = history.repo.revParse("HEAD^{tree}");
        // git's own rebase of the same history is the oracle for the unedited list.
        TempDir twinDir;
        history.repo.git({"clone", "-q", history.repo.path(), twinDir.file("twin")});
        TestRepo twin = TestRepo::at(twinDir.file("twin"));
        // The program "true" as sequence editor accepts git's list without a change, so the twin
        // shows what git does on its own.
        twin.git({"-c", "sequence.editor=true", "rebase", "-q", "-i", "--autosquash", history.base});

        std::string written;
        expectSuccess(run(makeSheet(history), [&](RebaseInteractiveController& sheet) {
            ASSERT_EQ(sheet.todoList().size(), 5);
            EXPECT_EQ(sheet.todoList().at(2)->fixupFlag, "-C");
            // The list shows the message git will commit.
            EXPECT_EQ(sheet.todoTableView->model()->index(3, TodoTableModel::description).data().toString(), "B amended");
            c.edit(sheet);
        }, true, history.todoPath(), &written));
        // Checks the command, the flag and the object name, and leaves the subject after them
        // open.
        EXPECT_NE(written.find("f " + std::string(c.flag) + " " + amend + " "), std::string::npos) << written;
        EXPECT_EQ(history.messages(), c.messages);
        EXPECT_EQ(history.repo.revParse("HEAD^{tree}"), tree);
        if (std::string(c.flag) == "-C") {
            // Compared without trimming, so even the line feeds at the end of the messages must
            // agree. Only the unedited case can be held against the twin, which knows nothing of
            // the reworded text.
            EXPECT_EQ(history.repo.git({"log", "--format=%B%x00", history.base + "..HEAD"}),
                      twin.git({"log", "--format=%B%x00", history.base + "..HEAD"}));
        }
    }
}

// With rebase.updateRefs, git lists where each stacked branch goes; those lines survive the list.
TEST_F(InteractiveRebaseSheetTest, StackedBranchesMoveWithTheirCommits)
{
    RebaseHistory history;
    history.repo.git({"config", "rebase.updateRefs", "true"});
    history.repo.branch("stack", history.shas['B']);
    std::string written;
    expectSuccess(run(makeSheet(history), [](RebaseInteractiveController& sheet) {
        // The branch has no row of its own: its name is shown behind the subject of the commit it
        // points to.
        EXPECT_EQ(sheet.todoTableView->model()->index(2, TodoTableModel::description).data().toString(),
                  QString("B  \u2192 stack"));
        // Dropping A and moving B up one row leaves D, B, C, A in the table. The file is then A
        // dropped, C, B, the branch's line, D.
        press(sheet, 3, Qt::Key_D);
        // Moved with its commit: the branch still ends at B.
        press(sheet, 2, Qt::Key_Up, Qt::ControlModifier);
    }, true, history.todoPath(), &written));
    EXPECT_EQ(written, history.line('d', 'A') + history.line('p', 'C') + history.line('p', 'B') +
                           "u refs/heads/stack\n" + history.line('p', 'D'));
    EXPECT_EQ(history.messages(), (std::vector<std::string>{"D", "B", "C"}));
    // D is the new HEAD and B its parent. B has been rewritten without A below it, so the names
    // agree only if git moved the branch too.
    EXPECT_EQ(history.repo.revParse("stack"), history.repo.revParse("HEAD~1"));
}

// With the user's own rebase.autoStash, git keeps changes it cannot put back on the stash list and
// still ends well: the sheet says so instead of a silent success.
TEST_F(InteractiveRebaseSheetTest, LocalChangesTheAutostashCouldNotPutBackAreReported)
{
    RebaseHistory history;
    history.repo.git({"config", "rebase.autoStash", "true"});
    history.repo.write("d.txt", "mine\n");
    // D is the commit that added d.txt. Once it is dropped, the stashed change to that file has
    // nothing to apply to, which is what keeps it on the stash list.
    const auto outcome = run(makeSheet(history), [](RebaseInteractiveController& sheet) { press(sheet, 0, Qt::Key_D); });
    ASSERT_TRUE(outcome);
    // The rebase itself has finished, as the messages and the absent directory show below. The
    // error tells the user that the local changes are now in the stash.
    ASSERT_EQ(outcome->kind(), KrelSheetResult::Kind::error);
    EXPECT_TRUE(outcome->error()->description().contains("stash")) << outcome->error()->description().toStdString();
    EXPECT_EQ(history.repo.lines({"stash", "list", "--format=%gs"}), std::vector<std::string>{"autostash"});
    EXPECT_EQ(history.repo.git({"show", "stash@{0}:d.txt"}), "mine\n");
    EXPECT_EQ(history.messages(), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_FALSE(std::filesystem::exists(history.repo.gitDir() + "/rebase-merge"));
}

// Stopped on a conflict, the rebase ends the sheet with git's report, which the error sheet shows as
// the conflicts of every other operation.
TEST_F(InteractiveRebaseSheetTest, AStopOnAConflictEndsWithGitsReportOfTheConflicts)
{
    RebaseHistory history;
    history.repo.commitFile("a.txt", "a changed\n", "E");
    // The table shows E, D, C, B, A: without A, E changes a file that is not there.
    const auto outcome = run(makeSheet(history), [](RebaseInteractiveController& sheet) { press(sheet, 4, Qt::Key_D); });
    ASSERT_TRUE(outcome);
    ASSERT_EQ(outcome->kind(), KrelSheetResult::Kind::error);
    EXPECT_TRUE(ErrorHeadline::stoppedOnConflicts(*outcome->error())) << outcome->error()->description().toStdString();
    // The directory must stay: the rebase waits for the conflict to be resolved, and removing it
    // would lose the remaining steps.
    EXPECT_TRUE(std::filesystem::exists(history.repo.gitDir() + "/rebase-merge"));
}

TEST_F(InteractiveRebaseSheetTest, MessageLinesStartingWithCommentCharactersAreKept)
{
    RebaseHistory history;
    // Each of git's first two comment characters starts a line.
    const std::string body = "D\n\n^ caret line\n# hash line";
    // With verbatim cleanup the commit keeps its "#" line; the cleanup used for edited messages
    // would cut it before the test begins.
    history.repo.git({"commit", "-q", "--amend", "--cleanup=verbatim", "-m", body});
    // Folding D into C makes a new message from both, the step in which lines that look like
    // comments could be lost.
    const auto outcome = run(makeSheet(history), [](RebaseInteractiveController& sheet) { press(sheet, 0, Qt::Key_S); });
    expectSuccess(outcome);
    EXPECT_EQ(history.messages(), (std::vector<std::string>{"C\n\n" + body, "B", "A"}));
}

// Every row set to Drop asks first, naming how many commits leave the branch; Return keeps the list.
TEST_F(InteractiveRebaseSheetTest, DroppingCommitsWithoutABackupAsksHowManyLeaveTheBranch)
{
    RebaseHistory history;
    auto* sheet = makeSheet(history);
    QSignalSpy loaded(sheet, &RebaseInteractiveController::todoListLoaded);
    const auto outcome = std::make_shared<std::optional<KrelSheetResult>>();
    QObject::connect(sheet, &KrelSheetController::sheetEnded, [outcome](KrelSheetController* ended) { *outcome = ended->result; });
    sheet->showSheet(tab);
    ASSERT_TRUE(waitFor([&] { return loaded.count() == 1; }, 30000));
    // The box may start ticked from a stored preference. The question is about commits dropped
    // without a backup, so it has to be off.
    if (sheet->createBackupCheckBox->isChecked())
        QTest::mouseClick(sheet->createBackupCheckBox, Qt::LeftButton);
    sheet->todoTableView->selectAll();
    sheet->todoTableView->setFocus();
    QTest::keyClick(sheet->todoTableView, Qt::Key_D);
    for (int row = 0; row < 4; ++row)
        ASSERT_EQ(sheet->todoList().at(row)->command, Command::drop);
    const auto ask = [&] {
        QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
        QPointer<QMessageBox> alert;
        // The assignment inside the condition is meant: each try looks the alert up again and
        // keeps it once it is visible.
        waitFor([&] { return (alert = sheet->findChild<QMessageBox*>("dropCommitsAlert")) && alert->isVisible(); });
        // An answered alert may exist for a while before it is deleted. Without its name it cannot
        // be found by the next call, which must wait for a new one.
        if (alert)
            alert->setObjectName({});
        return alert;
    };
    QPointer<QMessageBox> alert = ask();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), "4 commits leave 'main'.");
    // Return goes to the button that has the focus, which must be the harmless one. The pointer
    // turns null when the alert is deleted, and the sheet must then be open with its list
    // unchanged.
    QTest::keyClick(alert->focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !alert; }));
    EXPECT_TRUE(sheet->isVisible() && sheet->submitButton->isEnabled());
    EXPECT_FALSE(outcome->has_value());

    alert = ask();
    ASSERT_TRUE(alert);
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == "Drop 4 commits")
            QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return outcome->has_value(); }, 30000));
    expectSuccess(*outcome);
    // With all four commits dropped nothing is left to replay, so the branch ends on the base
    // commit itself.
    EXPECT_EQ(history.repo.revParse("HEAD"), history.base);
}

TEST_F(InteractiveRebaseSheetTest, CancelLeavesTheRepositoryAsItWas)
{
    {
        SCOPED_TRACE("unchanged list");
        RebaseHistory history;
        // Without an edit there is no plan to lose, so the cancel is expected to go through and
        // leave the repository as it was.
        expectSuccess(run(makeSheet(history), {}, false));
        EXPECT_TRUE(history.unchanged());
        EXPECT_FALSE(std::filesystem::exists(history.repo.gitDir() + "/rebase-merge"));
    }
    {
        SCOPED_TRACE("changed list, confirmed");
        RebaseHistory history;
        auto* sheet = makeSheet(history);
        const auto outcome = run(sheet, [](RebaseInteractiveController& sheet) {
            // One dropped row makes the list differ from git's, and that is what brings up the
            // question on Cancel.
            press(sheet, 3, Qt::Key_D);
            QTest::mouseClick(sheet.cancelButton, Qt::LeftButton);
            auto* alert = sheet.findChild<QMessageBox*>();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->text(), "Cancel the interactive rebase?");
            QStringList titles;
            for (QAbstractButton* button : alert->buttons())
                titles << button->text();
            EXPECT_EQ(titles, (QStringList{"Cancel Rebase", "Keep Editing"}));
            // Return answers Keep Editing: the changed list stays open.
            QPointer<QMessageBox> dismissed = alert;
            QTest::keyClick(alert, Qt::Key_Return);
            // The first alert has to be gone before Cancel is pressed again; otherwise the next
            // search could return it instead of the new one.
            EXPECT_TRUE(waitFor([&] { return !dismissed; }));
            EXPECT_TRUE(sheet.isTodoListLoaded() && sheet.submitButton->isEnabled());
            EXPECT_EQ(sheet.todoList().at(3)->command, Command::drop);
            QTest::mouseClick(sheet.cancelButton, Qt::LeftButton);
            alert = sheet.findChild<QMessageBox*>();
            ASSERT_TRUE(alert);
            for (QAbstractButton* button : alert->buttons())
                if (button->text() == "Cancel Rebase")
                    button->click();
        }, false);
        expectSuccess(outcome);
        EXPECT_TRUE(history.unchanged());
        EXPECT_FALSE(std::filesystem::exists(history.repo.gitDir() + "/rebase-merge"));
    }
}

TEST_F(InteractiveRebaseSheetTest, QuittingWhileTheListIsOpenCancelsTheRebaseAndStillEndsTheApplication)
{
    windowTestApplication(); // the application's delegate, which carries the quit out
    RebaseHistory history;
    auto* sheet = makeSheet(history);
    QSignalSpy loaded(sheet, &RebaseInteractiveController::todoListLoaded);
    sheet->showSheet(tab);
    ASSERT_TRUE(waitFor([&] { return loaded.count() == 1; }, 30000));

    // The quit of a logout, in the application's own loop (which also leaves the next loops free to run).
    QTimer::singleShot(0, [] {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
    });
    QTimer deadline;
    // If the quit never comes through, the loop ends with 1 after 30 seconds, so the test fails at
    // the comparison with 0 instead of hanging.
    deadline.callOnTimeout([] { QCoreApplication::exit(1); });
    deadline.start(30000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    deadline.stop();
    // Git may still be undoing the rebase when the loop has ended, so the directory's removal is
    // waited for before the repository is compared.
    EXPECT_TRUE(waitFor([&] { return !std::filesystem::exists(history.repo.gitDir() + "/rebase-merge"); }, 30000));
    EXPECT_TRUE(history.unchanged());
}

// Ctrl+Q with a changed list quit at once: the plan was gone without the question Cancel asks.
TEST_F(InteractiveRebaseSheetTest, CtrlQWithAChangedListAsksAndQuitsOnlyOnYes)
{
    windowTestApplication(); // the application's delegate, which carries the quit out
    RebaseHistory history;
    // Quitting may delete the sheet while the answering lambda can still be called, so the pointer
    // has to turn null with it.
    QPointer<RebaseInteractiveController> sheet = makeSheet(history);
    QSignalSpy loaded(sheet, &RebaseInteractiveController::todoListLoaded);
    sheet->showSheet(tab);
    ASSERT_TRUE(waitFor([&] { return loaded.count() == 1; }, 30000));
    press(*sheet, 3, Qt::Key_D);
    // Presses Ctrl+Q and answers the question when it shows. The lambda returns false while there
    // is no visible alert, and true once it has answered. The loop over the buttons does nothing
    // when the answer is no.
    const auto quitAndAnswer = [&sheet](bool yes) {
        return quitWithCtrlQAnswering(sheet->todoTableView, [&sheet, yes] {
            auto* alert = sheet ? sheet->findChild<QMessageBox*>() : nullptr;
            if (!alert || !alert->isVisible())
                return false;
            EXPECT_EQ(alert->text(), "Cancel the interactive rebase?");
            if (!yes)
                alert->reject();
            for (QAbstractButton* button : alert->buttons())
                if (yes && button->text() == "Cancel Rebase")
                    button->click();
            return true;
        });
    };

    // The two answers must give different results: 2 when the question is turned down and the
    // sheet stays, 0 when the application quits.
    ASSERT_EQ(quitAndAnswer(false), 2);
    ASSERT_TRUE(sheet && sheet->isVisible());
    EXPECT_EQ(sheet->todoList().at(3)->command, Command::drop);
    EXPECT_TRUE(sheet->submitButton->isEnabled());

    ASSERT_EQ(quitAndAnswer(true), 0);
    EXPECT_TRUE(waitFor([&] { return !std::filesystem::exists(history.repo.gitDir() + "/rebase-merge"); }, 30000));
    EXPECT_TRUE(history.unchanged());
}

TEST_F(InteractiveRebaseSheetTest, TheListArrivesDespiteAUserSequenceEditorAndOnlyWithTheToken)
{
    RebaseHistory history;
    // The program "false" fails at once. If git took its editor from these variables the rebase
    // would end before a list arrived, so Krel's own editor has to take precedence.
    qputenv("GIT_SEQUENCE_EDITOR", "false");
    qputenv("GIT_EDITOR", "false");
    bool refusedOther = false;
    const auto outcome = run(makeSheet(history), [&](RebaseInteractiveController& sheet) {
        EXPECT_EQ(sheet.todoList().size(), 4);
        bool answered = false;
        // The path is the right one but no valid token is given. The channel must turn the request
        // down without calling back, or another program could let git go on with the list.
        refusedOther = !RebaseEditorChannel::shared().request(
            {}, qs(history.todoPath()), [&answered](bool) { answered = true; });
        EXPECT_FALSE(answered);
        press(sheet, 0, Qt::Key_D);
    });
    // The variables belong to the whole process and would otherwise reach the git runs of later
    // tests.
    qunsetenv("GIT_SEQUENCE_EDITOR");
    qunsetenv("GIT_EDITOR");
    expectSuccess(outcome);
    EXPECT_TRUE(refusedOther);
    EXPECT_EQ(history.messages(), (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(InteractiveRebaseSheetTest, ABackupBranchIsMadeOrTheRebaseStops)
{
    {
        SCOPED_TRACE("made");
        RebaseHistory history;
        expectSuccess(run(makeSheet(history), [](RebaseInteractiveController& sheet) {
            sheet.createBackupCheckBox->setChecked(true);
            press(sheet, 0, Qt::Key_D);
        }));
        const auto backups = history.repo.lines({"for-each-ref", "--format=%(refname:short) %(objectname)", "refs/heads/backup"});
        ASSERT_EQ(backups.size(), 1u);
        // Matches names such as backup/main-20240131-235959. The space at the end is the separator
        // in the format above, so nothing may follow the last six digits.
        EXPECT_TRUE(QRegularExpression("^backup/main-\\d{8}-\\d{6} ").match(qs(backups.front())).hasMatch()) << backups.front();
        // The part after the space is the object name: the backup points to the commit that was
        // HEAD before the rebase.
        EXPECT_EQ(backups.front().substr(backups.front().find(' ') + 1), history.head);
        EXPECT_EQ(history.messages(), (std::vector<std::string>{"C", "B", "A"}));
    }
    {
        SCOPED_TRACE("refused");
        RebaseHistory history;
        // A branch named "backup" leaves no room for "backup/…".
        history.repo.branch("backup");
        const auto outcome = run(makeSheet(history), [](RebaseInteractiveController& sheet) {
            sheet.createBackupCheckBox->setChecked(true);
            press(sheet, 0, Qt::Key_D);
        });
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kind(), KrelSheetResult::Kind::error);
        // Without the backup nothing may be rewritten: the branch stays where it was and the
        // waiting rebase is ended, not left open.
        EXPECT_EQ(history.repo.revParse("HEAD"), history.head);
        EXPECT_FALSE(std::filesystem::exists(history.repo.gitDir() + "/rebase-merge"));
    }
    // The preference is shared by the whole process. Left on, it would let later sheets make
    // backup branches that their tests do not expect.
    UserDefaults::standard().set(PreferenceKey::createInteractiveRabaseBackup, false);
}

} // namespace
} // namespace krel::test
