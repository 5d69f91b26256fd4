#include "Diff/File/FileMergeView.h"
#include "Diff/Image/BinaryDiffView.h"
#include "Git/Conflicts/ConflictedTextFile.h"
#include "Git/Conflicts/MergeConflictView.h"
#include "Git/Content/LfsContent.h"
#include "Git/Repository/GitModule.h"
#include "Merger/MergerContentController.h"
#include "Merger/MergerSelectAllCheckbox.h"
#include "Merger/SideBySideMergeController.h"
#include "Merger/Text/MergeDocumentSchemeView.h"
#include "Merger/Text/MergeLineNumberRulerView.h"
#include "Merger/Text/MergeSourceTextView.h"
#include "Widgets/Labels/TruncatingLabel.h"
#include "Widgets/Views/BusyIndicator.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"
#include "ui/FocusReports.h"
#include "ui/Merger/MergerTestSupport.h"
#include "support/LogCapture.h"
#include "ui/Screenshots.h"
#include "support/TestWaitsHere.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>

#include <tuple>

namespace krel::test {
namespace {

// Ten shared lines, a conflict of one local and three remote lines, forty shared lines, a
// conflict whose local side deleted its line, and shared lines up to 100 rows in all.
void makeWorkedExample(TestRepo& repo)
{
    const auto text = [](const std::string& first, const std::string& second) {
        std::string out;
        for (int line = 1; line <= 10; ++line)
            out += "a" + std::to_string(line) + "\n";
        out += first;
        for (int line = 1; line <= 40; ++line)
            out += "b" + std::to_string(line) + "\n";
        out += second;
        for (int line = 1; line <= 46; ++line)
            out += "c" + std::to_string(line) + "\n";
        return out;
    };
    repo.mergeConflicting("f", text("x\n", "y\n"), text("L\n", ""), text("R1\nR2\nR3\n", "Y\n"));
}

// C++ with a conflict of one local and three remote lines, and one whose local side deleted its
// line, between code that has colours of its own.
void makeCodeExample(TestRepo& repo)
{
    const auto text = [](const std::string& first, const std::string& second) {
        std::string out;
        for (int line = 1; line <= 5; ++line)
            out += "int a" + std::to_string(line) + " = " + std::to_string(line) + "; // before\n";
        out += first;
        for (int line = 1; line <= 5; ++line)
            out += "const char* b" + std::to_string(line) + " = \"between\";\n";
        out += second;
        for (int line = 1; line <= 5; ++line)
            out += "return c" + std::to_string(line) + "; /* after */\n";
        return out;
    };
    repo.mergeConflicting("f.cpp", text("int x = 0;\n", "int y = 0;\n"), text("int l = 1;\n", ""),
                          text("int r1 = 1;\nint r2 = 2;\nint r3 = 3;\n", "int Y = 0;\n"));
}

bool shownLabel(const QWidget& parent, const QString& text)
{
    const auto labels = parent.findChildren<QLabel*>();
    return std::any_of(labels.begin(), labels.end(),
                       [&](const QLabel* label) { return label->isVisible() && label->text() == text; });
}

// A pane rebuilt only where a choice changed it shows what a pane built afresh from the model
// shows: the same rows, numbers, row colours and syntax colours, over the same row ranges.
void expectLikeAFreshPane(MergeTextView* pane)
{
    const std::shared_ptr<MergeConflictView>& shown = pane->mergeConflictView();
    MergeTextView fresh;
    fresh.setup();
    fresh.setMode(pane->mode());
    fresh.setMergeConflictView(std::make_shared<MergeConflictView>(shown->mergeConflict(), pane->mode(), true), true);
    ASSERT_EQ(pane->text(), fresh.text());
    ASSERT_EQ(pane->rowCount(), fresh.rowCount());
    const QList<MergeConflictView::Chunk>& chunks = fresh.mergeConflictView()->chunks();
    ASSERT_EQ(shown->chunks().size(), chunks.size());
    for (qsizetype index = 0; index < chunks.size(); ++index) {
        const MergeConflictView::Chunk& chunk = shown->chunks()[index];
        ASSERT_EQ(std::tuple(chunk.start, chunk.length, chunk.firstRow, chunk.rowEnd),
                  std::tuple(chunks[index].start, chunks[index].length, chunks[index].firstRow, chunks[index].rowEnd))
            << "chunk " << index;
        ASSERT_EQ(chunk.lines.size() + chunk.alignmentLines.size(),
                  chunks[index].lines.size() + chunks[index].alignmentLines.size());
        for (qsizetype row = 0; row < chunk.lines.size(); ++row)
            ASSERT_EQ(std::pair(chunk.lines[row].start, chunk.lines[row].lineNumber),
                      std::pair(chunks[index].lines[row].start, chunks[index].lines[row].lineNumber));
    }
    for (int row = 0; row < fresh.rowCount(); ++row) {
        ASSERT_EQ(pane->lineNumber(row), fresh.lineNumber(row)) << "row " << row;
        ASSERT_EQ(pane->formatAt(fresh.rowStart(row)).background(), fresh.formatAt(fresh.rowStart(row)).background())
            << "row " << row;
    }
    for (qsizetype at = 0; at < fresh.text().size(); ++at)
        ASSERT_EQ(pane->temporaryForegroundAt(at), fresh.temporaryForegroundAt(at)) << "character " << at;
}

// The first row of a source pane whose line is a side line of the `index`th conflict.
int conflictRow(MergeTextView* view, int index)
{
    int seen = -1;
    const MergeConflict::Chunk* last = nullptr;
    for (int row = 0; row < view->rowCount(); ++row) {
        const MergeConflictView::Line* line = view->lineAtRow(row);
        if (!line || !dynamic_cast<MergeConflict::SelectableLine*>(line->origin.get()))
            continue;
        const auto parent = line->origin->parentChunk.lock();
        if (!dynamic_cast<MergeConflict::ConflictChunk*>(parent.get()) || parent.get() == last)
            continue;
        last = parent.get();
        if (++seen == index)
            return row;
    }
    return -1;
}

QPoint rowCenter(MergeTextView* view, int row)
{
    return QPoint(10, int(view->rowTop(row) - view->verticalScrollBar()->value() + view->lineHeight() / 2));
}

void clickRuler(MergeTextView* view, int row)
{
    view->verticalScrollBar()->setValue(int(view->rowTop(row)));
    QTest::mouseClick(view->ruler(), Qt::LeftButton, {}, rowCenter(view, row));
}

// The floating button of the conflict at `row`, as hovering shows it.
QPushButton* hoverConflict(MergeSourceTextView* view, int row)
{
    view->verticalScrollBar()->setValue(int(view->rowTop(row)));
    QTest::mouseMove(view->viewport(), QPoint(40, rowCenter(view, row).y()));
    view->updateActiveChunk();
    // Without a pointer on the offscreen screen the move may not arrive: the conflict at the row is what it finds.
    if (!view->activeChunk())
        if (const auto chunk = view->conflictChunk(view->rowStart(row)))
            view->setActiveChunk(MergeSourceTextView::ActiveChunk{view->rectForCharacterRange(chunk->start, chunk->end()),
                                                                  chunk->start, chunk->length, *chunk});
    return view->activeChunk() ? view->selectButton() : nullptr;
}

// Where the conflicts of a source pane stand in its text, in order.
std::vector<QRectF> conflictRects(MergeSourceTextView* view)
{
    std::vector<QRectF> rects;
    if (view->mergeConflictView())
        for (const MergeConflictView::Chunk& chunk : view->mergeConflictView()->chunks())
            if (dynamic_cast<const MergeConflict::ConflictChunk*>(chunk.origin.get()))
                rects.push_back(view->rectForCharacterRange(chunk.start, chunk.end()));
    return rects;
}

class SideBySideMergeSheetTest : public MergerTest {
protected:
    // The sheet of "f" of three conflicts with the first local line chosen: work not yet resolved.
    QPointer<SideBySideMergeController> openWithALineChosen(TestRepo& repo)
    {
        makeThreeConflicts(repo);
        RepositoryController* controller = openTab(repo);
        EXPECT_TRUE(controller);
        QPointer<SideBySideMergeController> sheet = controller ? openSheet(controller, "f") : nullptr;
        if (!sheet)
            return nullptr;
        MergerContentController* merger = sheet->mergerContentController();
        clickRuler(merger->localTextView(), conflictRow(merger->localTextView(), 0));
        EXPECT_EQ(merger->mergeStatusLabel()->text(), " 1/3 ");
        return sheet;
    }
};

TEST_F(SideBySideMergeSheetTest, ChoicesByRulerButtonAndCheckboxResolveAsGitMergesTheChosenSide)
{
    TestRepo repo;
    makeThreeConflicts(repo);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    QPointer<SideBySideMergeController> sheet = openSheet(controller, "f");
    ASSERT_TRUE(sheet);
    MergerContentController* merger = sheet->mergerContentController();
    EXPECT_EQ(merger->mergeStatusLabel()->text(), " 0/3 ");
    EXPECT_EQ(merger->mergeStatusLabel()->toolTip(), "Resolved 0 conflicts of 3");
    EXPECT_FALSE(sheet->submitButton->isEnabled());

    // A ruler click takes one local line; the remote checkbox cannot stay on beside it.
    merger->allRemoteCheckbox()->setOn(true);
    clickRuler(merger->localTextView(), conflictRow(merger->localTextView(), 0));
    EXPECT_EQ(merger->mergeStatusLabel()->text(), " 1/3 ");
    EXPECT_EQ(merger->mergeStatusLabel()->toolTip(), "Resolved 1 conflict of 3");
    EXPECT_FALSE(merger->allRemoteCheckbox()->isOn());
    // Clicking a line both sides share changes nothing.
    const QString before = merger->resultTextView()->text();
    clickRuler(merger->localTextView(), 0);
    EXPECT_EQ(merger->resultTextView()->text(), before);

    // The floating button takes the remote side of the second conflict, then drops it again.
    QPushButton* button = hoverConflict(merger->remoteTextView(), conflictRow(merger->remoteTextView(), 1));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), "Select Left");
    button->click();
    EXPECT_EQ(button->text(), "Remove Left");
    EXPECT_EQ(merger->mergeStatusLabel()->text(), " 2/3 ");
    button->click();
    EXPECT_EQ(button->text(), "Select Left");
    QPushButton* localButton = hoverConflict(merger->localTextView(), conflictRow(merger->localTextView(), 2));
    ASSERT_TRUE(localButton);
    EXPECT_EQ(localButton->text(), "Select Right");

    // The remote checkbox replaces every choice by the remote side.
    merger->allRemoteCheckbox()->checkbox()->click();
    EXPECT_TRUE(merger->allRemoteCheckbox()->isOn());
    EXPECT_FALSE(merger->allLocalCheckbox()->isOn());
    EXPECT_EQ(merger->mergeStatusLabel()->text(), " 3/3 ");
    EXPECT_EQ(merger->mergeStatusLabel()->toolTip(), "All conflicts resolved");
    ASSERT_TRUE(sheet->submitButton->isEnabled());

    const std::string expected = mergeFileOfStages(repo, "f", "--theirs");
    sheet->submitButton->click();
    ASSERT_TRUE(waitForSheetEnd(sheet));
    EXPECT_EQ(repo.git({"show", ":f"}), expected);
    EXPECT_EQ(repo.git({"ls-files", "-u"}), "");
}

// The sheet opens inside the screen, whatever it is, with Resolve and Cancel in sight; the size the
// user gives it is the size it opens at next time.
TEST_F(SideBySideMergeSheetTest, TheSheetFitsTheScreenAndOpensAtTheSizeTheUserLeftItAt)
{
    TestRepo repo;
    makeThreeConflicts(repo);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    QPointer<SideBySideMergeController> sheet = openSheet(controller, "f");
    ASSERT_TRUE(sheet && QTest::qWaitForWindowExposed(sheet));
    const QRect screen = sheet->screen()->availableGeometry();
    const auto inSight = [&](const QWidget* button) {
        return screen.contains(QRect(button->mapToGlobal(QPoint()), button->size()));
    };
    EXPECT_TRUE(waitFor([&] { return screen.contains(sheet->frameGeometry()); }))
        << sheet->width() << "x" << sheet->height() << " on " << screen.width() << "x" << screen.height();
    EXPECT_TRUE(inSight(sheet->submitButton) && inSight(sheet->cancelButton));

    sheet->resize(560, 400);
    const QSize chosen = sheet->size();
    QTest::mouseClick(sheet->cancelButton, Qt::LeftButton);
    ASSERT_TRUE(waitForSheetEnd(sheet));
    sheet = openSheet(controller, "f");
    ASSERT_TRUE(sheet && QTest::qWaitForWindowExposed(sheet));
    EXPECT_EQ(sheet->size(), chosen);
    QTest::mouseClick(sheet->cancelButton, Qt::LeftButton);
    ASSERT_TRUE(waitForSheetEnd(sheet));
}

TEST_F(SideBySideMergeSheetTest, ALongSubjectIsCutShortLeftOfTheDateInTheSideHeader)
{
    TestRepo repo;
    const std::string subject = "Rework the loader so that every repository opens without reading the whole pack "
                                "index twice and without blocking the window while it waits for the disk";
    repo.commitFile("f", "base\n", "base");
    repo.branch("feature");
    repo.commitFile("f", "local\n", subject);
    repo.checkout("feature");
    repo.commitFile("f", "remote\n", "remote");
    repo.checkout("-");
    repo.tryGit({"merge", "feature"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    QPointer<SideBySideMergeController> sheet = openSheet(controller, "f");
    ASSERT_TRUE(sheet);
    MergerSelectAllCheckbox* header = sheet->mergerContentController()->allLocalCheckbox();
    TruncatingLabel* subjectLabel = header->labels().subjectTextField;
    QLabel* dateLabel = header->labels().authorDateTextField;
    ASSERT_TRUE(waitFor([&] { return !dateLabel->text().isEmpty() && !subjectLabel->text().isEmpty(); }));
    QApplication::processEvents();

    EXPECT_EQ(subjectLabel->fullText().toStdString(), subject);
    EXPECT_TRUE(subjectLabel->text().endsWith(QChar(0x2026))) << subjectLabel->text().toStdString();
    EXPECT_LE(subjectLabel->fontMetrics().horizontalAdvance(subjectLabel->text()), subjectLabel->width());
    EXPECT_LT(subjectLabel->geometry().right(), dateLabel->geometry().left());
    EXPECT_GE(dateLabel->width(), dateLabel->fontMetrics().horizontalAdvance(dateLabel->text()));
    EXPECT_TRUE(dateLabel->isVisible());
    sheet->cancelSheet();
}

TEST_F(SideBySideMergeSheetTest, TypingSplittingAndRefusedAlignmentRowsReachTheModelAndTheFile)
{
    TestRepo repo;
    makeWorkedExample(repo);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    QPointer<SideBySideMergeController> sheet = openSheet(controller, "f");
    ASSERT_TRUE(sheet);
    MergerContentController* merger = sheet->mergerContentController();
    const int localRow = conflictRow(merger->localTextView(), 0);
    clickRuler(merger->localTextView(), localRow);
    clickRuler(merger->remoteTextView(), conflictRow(merger->remoteTextView(), 1));
    MergeTextView* result = merger->resultTextView();
    ASSERT_EQ(result->text().mid(result->rowStart(localRow), 2), "L\n");

    result->setFocus();
    {
        // What the user types stays out of the log.
        LogCapture log;
        result->setCursorPosition(result->rowStart(localRow));
        ASSERT_TRUE(result->replaceSelection("Qz7Secret"));
        EXPECT_FALSE(log.messages().join('\n').contains("Qz7Secret"));
        EXPECT_EQ(result->text().mid(result->rowStart(localRow), 11), "Qz7SecretL\n");
        result->setSelection(result->rowStart(localRow), result->rowStart(localRow) + 9);
        QTest::keyClick(result, Qt::Key_Backspace);
    }
    result->setCursorPosition(result->rowStart(localRow));
    QTest::keyClick(result, Qt::Key_X);
    EXPECT_EQ(result->text().mid(result->rowStart(localRow), 3), "xL\n");
    EXPECT_EQ(result->cursorPosition(), result->rowStart(localRow) + 1);
    // Tab leaves as from the other panes, Shift+Tab comes back; Ctrl+Tab types the character.
    QApplication::setActiveWindow(sheet);
    ASSERT_TRUE(waitFor([&] { return sheet->isActiveWindow() && result->hasFocus(); }));
    QTest::keyClick(result, Qt::Key_Tab);
    EXPECT_FALSE(result->hasFocus());
    EXPECT_EQ(result->text().mid(result->rowStart(localRow), 3), "xL\n");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(result->hasFocus());
    QTest::keyClick(result, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(result->hasFocus());
    QTest::keyClick(result, Qt::Key_Return);
    EXPECT_EQ(result->text().mid(result->rowStart(localRow), 5), "x\t\nL\n");
    // The panes stay level: the other sides got a row more of alignment.
    EXPECT_EQ(merger->localTextView()->rowCount(), result->rowCount());
    EXPECT_EQ(merger->remoteTextView()->rowCount(), result->rowCount());

    // The result holds x, L and one alignment row; typing in that row is refused.
    const int alignmentRow = localRow + 2;
    ASSERT_EQ(result->lineAtRow(alignmentRow), nullptr);
    const QString before = result->text();
    result->setCursorPosition(result->rowStart(alignmentRow));
    QTest::keyClick(result, Qt::Key_Z);
    EXPECT_EQ(result->text(), before);

    // A window refresh leaves every choice and edit.
    sheet->refresh(true);
    EXPECT_EQ(result->text(), before);

    ASSERT_TRUE(sheet->submitButton->isEnabled());
    sheet->submitButton->click();
    ASSERT_TRUE(waitForSheetEnd(sheet));
    const std::string written = repo.git({"show", ":f"});
    EXPECT_NE(written.find("a10\nx\t\nL\nb1\n"), std::string::npos) << written;
    EXPECT_NE(written.find("b40\nY\nc1\n"), std::string::npos) << written;
    EXPECT_EQ(repo.git({"ls-files", "-u"}), "");
}

// What a screen reader says now: the description of the control with the keys.
QString saidNow()
{
    QWidget* focus = QApplication::focusWidget();
    return focus ? QAccessible::queryAccessibleInterface(focus)->text(QAccessible::Description) : QString();
}

// The line at the reader's caret in a pane, as the accessibility tree gives it.
QString lineAtCaret(QWidget* pane)
{
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(pane)->textInterface();
    int start = 0;
    int end = 0;
    return text ? text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end).trimmed() : QString();
}

// By keys alone: Alt+Down goes to the next conflict, Space takes the line of the current row and
// Shift+Space the pane's side of its conflict, as the ruler and the floating button do. The reader
// hears each step and reads the choice on the line; Return resolves, and git stages what was taken.
TEST_F(SideBySideMergeSheetTest, KeysTakeOneLineOrOneSideOfAConflict)
{
    struct Case {
        const char* name;
        bool remotePane;
        int downs; // from the conflict's first row
        bool wholeSide;
        const char* line;  // of the current row, as read after the choice
        const char* said;
        const char* inResult; // a line of the result as read
        const char* written;  // the first conflict in the file
    };
    const Case cases[] = {
        {"one remote line", true, 1, false, "conflict, taken: R2", "Taken: R2", "from remote: R2", "a10\nR2\nb1\n"},
        {"the remote side", true, 0, true, "conflict, taken: R1", "Taken: the remote side of this conflict",
         "from remote: R3", "a10\nR1\nR2\nR3\nb1\n"},
        {"the local side", false, 0, true, "conflict, taken: L", "Taken: the local side of this conflict", "from local: L",
         "a10\nL\nb1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo;
        makeWorkedExample(repo);
        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller);
        QPointer<SideBySideMergeController> sheet = openSheet(controller, "f");
        ASSERT_TRUE(sheet);
        QApplication::setActiveWindow(sheet);
        ASSERT_TRUE(waitFor([&] { return sheet->isActiveWindow() && QApplication::focusWidget(); }));
        MergerContentController* merger = sheet->mergerContentController();
        MergeSourceTextView* pane = c.remotePane ? merger->remoteTextView() : merger->localTextView();
        const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        };
        if (c.remotePane)
            for (int tabs = 0; tabs < 20 && QApplication::focusWidget() != pane; ++tabs)
                press(Qt::Key_Tab);
        // Alt+Down from a control that is no pane goes to the local pane.
        press(Qt::Key_Down, Qt::AltModifier);
        ASSERT_EQ(QApplication::focusWidget(), pane);
        EXPECT_EQ(saidNow(), "Conflict 1 of 2, not resolved");
        EXPECT_EQ(lineAtCaret(pane), c.remotePane ? "conflict: R1" : "conflict: L");

        for (int down = 0; down < c.downs; ++down)
            press(Qt::Key_Down);
        press(Qt::Key_Space, c.wholeSide ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(saidNow().toStdString(), std::string(c.said) + ". Resolved 1 conflict of 2");
        EXPECT_EQ(lineAtCaret(pane), c.line);
        QAccessibleTextInterface* result = QAccessible::queryAccessibleInterface(merger->resultTextView())->textInterface();
        EXPECT_TRUE(result->text(0, result->characterCount()).contains(QString(c.inResult) + u'\n'));

        // The second conflict: this side of it whole; there is none after it.
        press(Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(saidNow(), "Conflict 2 of 2, not resolved");
        press(Qt::Key_Space, Qt::ShiftModifier);
        EXPECT_TRUE(saidNow().endsWith(". All conflicts resolved")) << saidNow().toStdString();
        const QString secondLine = lineAtCaret(pane);
        press(Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(saidNow(), "No next conflict");
        EXPECT_EQ(lineAtCaret(pane), secondLine);

        // Return in the pane presses Resolve.
        ASSERT_TRUE(sheet->submitButton->isEnabled());
        press(Qt::Key_Return);
        ASSERT_TRUE(waitForSheetEnd(sheet));
        const std::string written = repo.git({"show", ":f"});
        EXPECT_NE(written.find(c.written), std::string::npos) << written;
        EXPECT_NE(written.find(c.remotePane ? "b40\nY\nc1\n" : "b40\nc1\n"), std::string::npos) << written;
        EXPECT_EQ(repo.git({"ls-files", "-u"}), "");
    }
}

// A reader keeps what it was told of the count: its description (the tooltip) reaches it anew
// with its name, each time a conflict is resolved or unresolved.
TEST_F(SideBySideMergeSheetTest, TheCountTellsAReaderItsNewWordsEachTime)
{
    TestRepo repo;
    repo.mergeConflicting("f", "a\nx\nb\n", "a\nL\nb\n", "a\nR\nb\n");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    FocusReports reports;
    QPointer<SideBySideMergeController> sheet = openSheet(controller, "f");
    ASSERT_TRUE(sheet);
    QApplication::setActiveWindow(sheet);
    ASSERT_TRUE(waitFor([&] { return sheet->isActiveWindow() && QApplication::focusWidget(); }));
    QLabel* count = sheet->mergerContentController()->mergeStatusLabel();
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(count);
    for (const QString& words : {QStringLiteral("All conflicts resolved"), QStringLiteral("Resolved 0 conflicts of 1")}) {
        SCOPED_TRACE(words.toStdString());
        const QString known = read->text(QAccessible::Description);
        reports.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space, Qt::ShiftModifier);
        EXPECT_EQ(read->text(QAccessible::Name), words);
        EXPECT_EQ(reports.toldDescription(count).value_or(known), words);
    }
}

TEST_F(SideBySideMergeSheetTest, AChoiceRebuildsItsConflictAndThePanesStayAsIfBuiltAfresh)
{
    TestRepo repo;
    makeCodeExample(repo);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    QPointer<SideBySideMergeController> sheet = openSheet(controller, "f.cpp");
    ASSERT_TRUE(sheet);
    MergerContentController* merger = sheet->mergerContentController();
    MergeSourceTextView* local = merger->localTextView();
    MergeSourceTextView* remote = merger->remoteTextView();
    MergeTextView* result = merger->resultTextView();
    ASSERT_TRUE(local->hasTemporaryForegrounds());
    const auto expectPanesLikeFresh = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(local->rowCount(), result->rowCount());
        EXPECT_EQ(remote->rowCount(), result->rowCount());
        for (MergeTextView* pane : {static_cast<MergeTextView*>(local), static_cast<MergeTextView*>(remote), result})
            expectLikeAFreshPane(pane);
    };

    // The remote lines and the local one make the first conflict four rows high: every pane
    // gets rows there and the rows below move, colours and numbers with them.
    const int firstRow = conflictRow(remote, 0);
    for (int row = firstRow; row < firstRow + 3; ++row)
        clickRuler(remote, row);
    clickRuler(local, conflictRow(local, 0));
    expectPanesLikeFresh("both sides taken");
    EXPECT_EQ(result->text().mid(result->rowStart(firstRow), 47).toStdString(),
              "int r1 = 1;\nint r2 = 2;\nint r3 = 3;\nint l = 1;\n");
    clickRuler(remote, firstRow + 1);
    clickRuler(local, conflictRow(local, 0));
    expectPanesLikeFresh("two lines dropped");

    // The deleted side taken into the result keeps its row there, level with the sides.
    const int emptyRow = conflictRow(local, 1);
    ASSERT_EQ(local->text().mid(local->rowStart(emptyRow), 13), "--- empty ---");
    clickRuler(local, emptyRow);
    expectPanesLikeFresh("empty side taken");
    EXPECT_EQ(result->rowLength(emptyRow), 0);
    EXPECT_EQ(result->text().mid(result->rowStart(emptyRow + 1), 6).toStdString(), "return");
    EXPECT_EQ(result->lineNumber(emptyRow), result->lineNumber(emptyRow - 1) + 1);

    // Typing there gives the row its text and keeps its line break.
    result->setFocus();
    result->setCursorPosition(result->rowStart(emptyRow));
    QTest::keyClick(result, Qt::Key_Z);
    EXPECT_EQ(result->text().mid(result->rowStart(emptyRow), 8).toStdString(), "z\nreturn");
    EXPECT_EQ(local->rowCount(), result->rowCount());

    ASSERT_TRUE(sheet->submitButton->isEnabled());
    sheet->submitButton->click();
    ASSERT_TRUE(waitForSheetEnd(sheet));
    const std::string written = repo.git({"show", ":f.cpp"});
    EXPECT_NE(written.find("// before\nint r1 = 1;\nint r3 = 3;\nconst char* b1"), std::string::npos) << written;
    EXPECT_NE(written.find("b5 = \"between\";\nz\nreturn c1"), std::string::npos) << written;
}

TEST_F(SideBySideMergeSheetTest, TheDeletedSideTakenAloneIsWrittenAsNoLine)
{
    TestRepo repo;
    makeCodeExample(repo);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    QPointer<SideBySideMergeController> sheet = openSheet(controller, "f.cpp");
    ASSERT_TRUE(sheet);
    MergerContentController* merger = sheet->mergerContentController();
    merger->allLocalCheckbox()->checkbox()->click();
    MergeTextView* result = merger->resultTextView();
    EXPECT_EQ(merger->localTextView()->rowCount(), result->rowCount());
    EXPECT_EQ(result->rowLength(conflictRow(merger->localTextView(), 1)), 0);

    const std::string expected = mergeFileOfStages(repo, "f.cpp", "--ours");
    sheet->submitButton->click();
    ASSERT_TRUE(waitForSheetEnd(sheet));
    EXPECT_EQ(repo.git({"show", ":f.cpp"}), expected);
}

TEST_F(SideBySideMergeSheetTest, RulerNumbersSkipAlignmentAndEmptyRowsAndTheStripMarksConflicts)
{
    TestRepo repo;
    makeWorkedExample(repo);
    const auto module = std::make_shared<GitModule>(QString::fromStdString(repo.path()),
                                                    QString::fromStdString(repo.gitDir()));
    const auto loaded = testWaitsFor([&] {
        return ConflictedTextFile::load(*module, ChangedFile(std::nullopt, "f", ChangedFile::Status::unmerged,
                                                             ChangedFile::Status::unmerged, false));
    });
    ASSERT_TRUE(loaded.ok());
    const auto model = loaded.value().mergeConflict;
    MergeSourceTextView local;
    local.setup();
    local.setMode(MergeConflictPart::local);
    local.setShowDocumentSchemeInRuler(true);
    local.setMergeConflictView(std::make_shared<MergeConflictView>(model, MergeConflictPart::local, true), true);
    ASSERT_EQ(local.text().count(u'\n'), 100);
    // a1..a10, L, two alignment rows, b1: the numbering runs on without a gap.
    EXPECT_EQ(local.lineNumber(9), 10);
    EXPECT_EQ(local.lineNumber(10), 11);
    EXPECT_EQ(local.lineNumber(11), 0);
    EXPECT_EQ(local.lineNumber(12), 0);
    EXPECT_EQ(local.lineNumber(13), 12);
    // The deleted side's "--- empty ---" row, after b1..b40.
    EXPECT_EQ(local.text().mid(local.rowStart(53), 13), "--- empty ---");
    EXPECT_EQ(local.lineNumber(53), 0);
    EXPECT_EQ(local.lineNumber(54), 52);
    EXPECT_EQ(local.largestLineNumber(), 97);
    EXPECT_EQ(qobject_cast<MergeLineNumberRulerView*>(local.ruler())->totalNumberOfDigits(), 3);

    using Kind = MergeDocumentSchemeView::Block::Kind;
    const auto blocks = local.documentSchemeView()->blocks();
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0].kind, Kind::remote);
    EXPECT_DOUBLE_EQ(blocks[0].start, 0.10);
    EXPECT_DOUBLE_EQ(blocks[0].length, 0.03);
    EXPECT_EQ(blocks[1].kind, Kind::local);
    EXPECT_DOUBLE_EQ(blocks[1].length, 0.01);
    EXPECT_EQ(blocks[0].color.red(), 255);

    // One remote line taken: both blocks turn green, as tall as the lines taken.
    auto* conflict = dynamic_cast<MergeConflict::ConflictChunk*>(model->chunks[1].get());
    ASSERT_TRUE(conflict);
    conflict->remoteLines().front()->select();
    local.setMergeConflictView(std::make_shared<MergeConflictView>(model, MergeConflictPart::local, true), true);
    const auto resolved = local.documentSchemeView()->blocks();
    EXPECT_EQ(resolved[0].color.green(), 255);
    EXPECT_EQ(resolved[1].color.green(), 255);
    EXPECT_DOUBLE_EQ(resolved[0].length, 0.01);
    // A thin block is still drawn 2 points high.
    EXPECT_DOUBLE_EQ(MergeDocumentSchemeView::blockRect(resolved[0], QRectF(0, 0, 14, 100)).height(), 2.0);
}

// The panes open on the first conflict: where it fits in the first screen of the panes as they
// are shown, nothing scrolls; below it, it shows with three lines above it.
TEST_F(SideBySideMergeSheetTest, TheSheetOpensScrolledOnlyAsFarAsTheFirstConflictNeeds)
{
    for (const int conflictLine : {9, 70}) {
        TestRepo repo;
        const auto text = [conflictLine](const std::string& conflicting) {
            std::string out;
            for (int line = 1; line <= 100; ++line)
                out += (line == conflictLine ? conflicting : "line " + std::to_string(line)) + "\n";
            return out;
        };
        repo.mergeConflicting("f", text("base"), text("local"), text("remote"));
        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller);
        QPointer<SideBySideMergeController> sheet = openSheet(controller, "f");
        ASSERT_TRUE(sheet);
        MergerContentController* merger = sheet->mergerContentController();
        ASSERT_TRUE(waitFor([merger] { return merger->isLoaded(); }));
        // The panes as they are painted: no layout left pending.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        MergeSourceTextView* local = merger->localTextView();
        const std::vector<QRectF> conflicts = conflictRects(local);
        ASSERT_EQ(conflicts.size(), 1u);
        const int viewport = local->viewport()->height();
        const qreal line = local->lineHeight();
        if (conflicts[0].bottom() <= viewport)
            EXPECT_EQ(local->verticalScrollBar()->value(), 0) << "line " << conflictLine << ", viewport " << viewport;
        else
            EXPECT_EQ(local->verticalScrollBar()->value(), int(conflicts[0].top() - 3 * line)) << "line " << conflictLine;
        sheet->cancelSheet();
        ASSERT_TRUE(waitForSheetEnd(sheet));
    }
}

TEST_F(SideBySideMergeSheetTest, NextConflictGoesToAConflictShowingOnlyItsFirstLineAtTheBottom)
{
    TestRepo repo;
    makeWorkedExample(repo);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    QPointer<SideBySideMergeController> sheet = openSheet(controller, "f");
    ASSERT_TRUE(sheet);
    MergerContentController* merger = sheet->mergerContentController();
    ASSERT_TRUE(waitFor([merger] { return merger->isLoaded(); }));
    MergeSourceTextView* local = merger->localTextView();
    const std::vector<QRectF> conflicts = conflictRects(local);
    ASSERT_EQ(conflicts.size(), 2u);
    // The second conflict's first line is the last, half-shown line of the pane.
    const int viewport = local->viewport()->height();
    const qreal line = local->lineHeight();
    ASSERT_GT(viewport, 4 * line);
    QScrollBar* scroll = local->verticalScrollBar();
    scroll->setValue(int(conflicts[1].top() + line / 2 - viewport));
    ASSERT_LT(scroll->value() + viewport, conflicts[1].top() + line) << "the sliver is shown";

    QTest::mouseClick(merger->nextChunkButton(), Qt::LeftButton);
    EXPECT_EQ(scroll->value(), int(std::max(0.0, conflicts[1].top() - 3 * line)));
    QTest::mouseClick(merger->previousChunkButton(), Qt::LeftButton);
    EXPECT_LT(scroll->value(), int(conflicts[1].top() - 3 * line));
    sheet->cancelSheet();
    ASSERT_TRUE(waitForSheetEnd(sheet));
}

// With the first conflict in full view near the top, Next moved the panes by a line, onto that
// same conflict, instead of going to the next one.
TEST_F(SideBySideMergeSheetTest, NextConflictPassesOverTheConflictInFullView)
{
    TestRepo repo;
    const auto text = [](const std::string& side) {
        std::string out;
        for (int line = 1; line <= 6000; ++line)
            out += (line == 5 || line == 3000 || line == 5995 ? side + " " + std::to_string(line)
                                                              : "line " + std::to_string(line)) + "\n";
        return out;
    };
    repo.mergeConflicting("f", text("base"), text("local"), text("remote"));
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    QPointer<SideBySideMergeController> sheet = openSheet(controller, "f");
    ASSERT_TRUE(sheet);
    MergerContentController* merger = sheet->mergerContentController();
    ASSERT_TRUE(waitFor([merger] { return merger->isLoaded(); }));
    MergeSourceTextView* local = merger->localTextView();
    const std::vector<QRectF> conflicts = conflictRects(local);
    ASSERT_EQ(conflicts.size(), 3u);
    QScrollBar* scroll = local->verticalScrollBar();
    ASSERT_EQ(scroll->value(), 0) << "the first conflict is in full view";
    const qreal line = local->lineHeight();

    for (const int conflict : {1, 2, 2}) {
        QTest::mouseClick(merger->nextChunkButton(), Qt::LeftButton);
        // The last one is as far as the pane scrolls.
        EXPECT_EQ(scroll->value(), std::min(scroll->maximum(), int(conflicts[size_t(conflict)].top() - 3 * line)))
            << "conflict " << conflict;
        // The ruler of every pane numbers the same rows: the conflict's line in the file.
        const int row = local->rowAt(conflicts[size_t(conflict)].top());
        for (MergeTextView* pane : {static_cast<MergeTextView*>(local),
                                    static_cast<MergeTextView*>(merger->remoteTextView())})
            EXPECT_EQ(pane->verticalScrollBar()->value(), scroll->value());
        EXPECT_EQ(local->lineNumber(row), conflict == 1 ? 3000 : 5995);
    }
    QTest::mouseClick(merger->previousChunkButton(), Qt::LeftButton);
    EXPECT_EQ(scroll->value(), int(conflicts[1].top() - 3 * line));
    sheet->cancelSheet();
    ASSERT_TRUE(waitForSheetEnd(sheet));
}

TEST_F(SideBySideMergeSheetTest, LayoutSwitchesTwiceAndScrollingOnePaneMovesTheOthers)
{
    UserDefaults::standard().set(PreferenceKey::mergerLayoutOrientation, 0);
    TestRepo repo;
    makeWorkedExample(repo);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    QPointer<SideBySideMergeController> sheet = openSheet(controller, "f");
    ASSERT_TRUE(sheet);
    MergerContentController* merger = sheet->mergerContentController();
    EXPECT_EQ(merger->layoutOrientation(), MergerLayoutOrientation::horizontal);
    EXPECT_EQ(merger->mergeSplitView()->indexOf(merger->resultTextView()), 1);
    merger->allLocalCheckbox()->checkbox()->click();
    // The spinner goes once the panes have been laid out.
    ASSERT_TRUE(waitFor([merger] { return merger->isLoaded(); }));
    EXPECT_TRUE(merger->busyIndicator()->isHidden());
    EXPECT_TRUE(saveScreenshotsInBothPalettes(*sheet, "merger-horizontal"));

    merger->layoutOrientationButton()->click();
    EXPECT_EQ(merger->layoutOrientation(), MergerLayoutOrientation::vertical);
    EXPECT_EQ(UserDefaults::standard().value(PreferenceKey::mergerLayoutOrientation), 1);
    EXPECT_EQ(merger->mergeSplitView()->indexOf(merger->resultTextView()), -1);
    EXPECT_FALSE(merger->resultTextView()->hasVerticalScroller());
    EXPECT_TRUE(merger->resolvedLabel()->isVisible());
    // The hint points at where the result now is.
    EXPECT_TRUE(shownLabel(*merger, "The result on the right can be edited"));
    EXPECT_TRUE(saveScreenshotsInBothPalettes(*sheet, "merger-vertical"));

    // Any pane drives the other two, on both axes.
    for (MergeTextView* driver : {static_cast<MergeTextView*>(merger->localTextView()),
                                  static_cast<MergeTextView*>(merger->remoteTextView()), merger->resultTextView()}) {
        const int y = driver->verticalScrollBar()->value() == 120 ? 240 : 120;
        driver->verticalScrollBar()->setValue(y);
        driver->horizontalScrollBar()->setValue(0);
        for (MergeTextView* pane : {static_cast<MergeTextView*>(merger->localTextView()),
                                    static_cast<MergeTextView*>(merger->remoteTextView()), merger->resultTextView()})
            EXPECT_EQ(pane->verticalScrollBar()->value(), y);
    }

    merger->layoutOrientationButton()->click();
    EXPECT_EQ(merger->layoutOrientation(), MergerLayoutOrientation::horizontal);
    EXPECT_EQ(UserDefaults::standard().value(PreferenceKey::mergerLayoutOrientation), 0);
    EXPECT_EQ(merger->mergeSplitView()->indexOf(merger->resultTextView()), 1);
    EXPECT_TRUE(merger->resultTextView()->hasVerticalScroller());
    EXPECT_TRUE(shownLabel(*merger, "The result below can be edited"));
    sheet->cancelSheet();
}

TEST_F(SideBySideMergeSheetTest, BinaryConflictResolvesWithExactlyOneSide)
{
    TestRepo repo;
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\rIHDR", 8);
    repo.mergeConflicting("f.png", png + "base", png + std::string("local\0", 6), png + std::string("remote\0", 7));
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    QPointer<SideBySideMergeController> sheet = openSheet(controller, "f.png");
    ASSERT_TRUE(sheet);
    MergerContentController* merger = sheet->mergerContentController();
    ASSERT_EQ(merger->mergeMode, MergeMode::binary);
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    merger->allLocalCheckbox()->checkbox()->click();
    EXPECT_TRUE(sheet->submitButton->isEnabled());
    merger->allRemoteCheckbox()->checkbox()->click();
    EXPECT_FALSE(merger->allLocalCheckbox()->isOn());
    EXPECT_TRUE(sheet->submitButton->isEnabled());
    merger->allRemoteCheckbox()->checkbox()->click();
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    merger->allRemoteCheckbox()->checkbox()->click();

    const std::string remote = repo.git({"show", ":3:f.png"});
    sheet->submitButton->click();
    ASSERT_TRUE(waitForSheetEnd(sheet));
    EXPECT_EQ(repo.git({"show", ":f.png"}), remote);
    EXPECT_EQ(repo.git({"ls-files", "-u"}), "");
}

// git leaves the two pointer texts of an LFS file as the conflict: the sheet shows the two
// stored objects side by side and takes one side whole, never a merge of the pointer lines.
TEST_F(SideBySideMergeSheetTest, AnLfsPointerConflictTakesOneStoredSideWhole)
{
    TestRepo repo;
    if (repo.tryGit({"lfs", "install", "--local"}).exitCode != 0)
        GTEST_SKIP() << "git-lfs is not installed";
    repo.git({"lfs", "track", "*.bin"});
    repo.git({"add", ".gitattributes"});
    repo.mergeConflicting("a.bin", "base\n", "local content\n", "remote content here\n");
    const std::string localPointer = repo.git({"show", ":2:a.bin"});
    ASSERT_EQ(localPointer.rfind("version https://git-lfs.github.com/spec/v1\n", 0), 0u) << localPointer;
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    QPointer<SideBySideMergeController> sheet = openSheet(controller, "a.bin");
    ASSERT_TRUE(sheet);
    MergerContentController* merger = sheet->mergerContentController();
    ASSERT_EQ(merger->mergeMode, MergeMode::binary);
    EXPECT_FALSE(merger->mergeSplitView()->isVisible());
    // The remote object on the left, the local one on the right, as the panes of a text merge.
    auto* sides = qobject_cast<BinaryDiffView*>(merger->fileMergeView()->subView());
    ASSERT_TRUE(sides);
    const auto remoteObject = std::dynamic_pointer_cast<const LfsContent>(sides->content(BinaryDiffView::oldSide));
    const auto localObject = std::dynamic_pointer_cast<const LfsContent>(sides->content(BinaryDiffView::newSide));
    ASSERT_TRUE(remoteObject && localObject);
    EXPECT_EQ(remoteObject->size(), 20);
    EXPECT_EQ(localObject->size(), 14);

    EXPECT_FALSE(sheet->submitButton->isEnabled());
    merger->allLocalCheckbox()->checkbox()->click();
    ASSERT_TRUE(sheet->submitButton->isEnabled());
    sheet->submitButton->click();
    ASSERT_TRUE(waitForSheetEnd(sheet));
    EXPECT_EQ(repo.git({"show", ":a.bin"}), localPointer);
    EXPECT_EQ(repo.git({"ls-files", "-u"}), "");
}

// Resolve wrote the merger's text over what the user had resolved in a terminal while the
// merger was open, and after an abort staged it on a branch that had no merge any more.
TEST_F(SideBySideMergeSheetTest, ResolveWritesNothingOverAFileResolvedOrAbortedMeanwhile)
{
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> terminal;
        const char* status;
    };
    const Case cases[] = {
        {"resolved by hand", {{"add", "f"}}, "M  f\n"},
        {"merge aborted", {{"merge", "--abort"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo;
        QPointer<SideBySideMergeController> sheet = openWithALineChosen(repo);
        ASSERT_TRUE(sheet);
        MergerContentController* merger = sheet->mergerContentController();
        merger->allRemoteCheckbox()->checkbox()->click();
        ASSERT_TRUE(sheet->submitButton->isEnabled());

        repo.write("f", "by hand\n");
        for (const auto& command : c.terminal)
            repo.git(command);
        const std::string bytes = fileBytes(repo.file("f"));
        QString error;
        QObject::connect(sheet, &QDialog::finished, sheet, [&error, sheet] {
            error = sheet->result.error() ? sheet->result.error()->description() : QString();
        });
        QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
        ASSERT_TRUE(waitForSheetEnd(sheet));
        EXPECT_TRUE(error.contains("'f' has no conflicts any more")) << error.toStdString();
        EXPECT_EQ(fileBytes(repo.file("f")), bytes);
        EXPECT_EQ(repo.git({"status", "--porcelain"}), c.status);
        manager().closeAllWindows();
    }
}

// The first row of a source pane showing `text` as a line of one side (not a shared line).
int sideLineRow(MergeTextView* view, const QString& text)
{
    for (int row = 0; row < view->rowCount(); ++row) {
        const MergeConflictView::Line* line = view->lineAtRow(row);
        if (line && dynamic_cast<MergeConflict::SelectableLine*>(line->origin.get())
            && line->origin->text().trimmed() == text)
            return row;
    }
    return -1;
}

// A ruler click takes or drops any line of a side, also one git merged by itself.
TEST_F(SideBySideMergeSheetTest, RulerClicksTakeOrDropLinesGitMergedByItself)
{
    TestRepo repo;
    const auto text = [](const std::string& third, const std::string& twelfth) {
        std::string out;
        for (int line = 1; line <= 15; ++line)
            out += (line == 3 ? third : line == 12 ? twelfth : "line " + std::to_string(line)) + "\n";
        return out;
    };
    repo.mergeConflicting("f", text("base 3", "base 12"), text("L3", "base 12"), text("R3", "R12"));
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    QPointer<SideBySideMergeController> sheet = openSheet(controller, "f");
    ASSERT_TRUE(sheet);
    MergerContentController* merger = sheet->mergerContentController();
    MergeTextView* local = merger->localTextView();
    MergeTextView* remote = merger->remoteTextView();
    ASSERT_TRUE(merger->resultTextView()->text().contains("R12\n"));

    // Drop the remote line git took, then take it again; keep the old local line instead.
    const int remoteRow = sideLineRow(remote, "R12");
    ASSERT_GE(remoteRow, 0);
    clickRuler(remote, remoteRow);
    EXPECT_FALSE(merger->resultTextView()->text().contains("R12"));
    clickRuler(remote, remoteRow);
    EXPECT_TRUE(merger->resultTextView()->text().contains("R12\n"));
    clickRuler(remote, remoteRow);
    const int localRow = sideLineRow(local, "base 12");
    ASSERT_GE(localRow, 0);
    clickRuler(local, localRow);
    clickRuler(local, conflictRow(local, 0));
    EXPECT_EQ(merger->mergeStatusLabel()->text(), " 1/1 ");

    ASSERT_TRUE(sheet->submitButton->isEnabled());
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    ASSERT_TRUE(waitForSheetEnd(sheet));
    EXPECT_EQ(fileBytes(repo.file("f")), text("L3", "base 12"));
    // Resolved and staged; what was chosen is the local file, so nothing differs from HEAD.
    EXPECT_EQ(repo.git({"status", "--porcelain"}), "");
}

// In a file of CR LF lines a click after a line's end put the caret between CR and LF: what was
// typed there was lost, Return wrote a bare LF, and the next keys went into the line below.
TEST_F(SideBySideMergeSheetTest, TypingAfterALineEndInACrLfFileKeepsItsLineBreaks)
{
    TestRepo repo;
    repo.mergeConflicting("f", "a\r\nb\r\nc\r\n", "a\r\nL\r\nc\r\n", "a\r\nR\r\nc\r\n");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    QPointer<SideBySideMergeController> sheet = openSheet(controller, "f");
    ASSERT_TRUE(sheet);
    MergerContentController* merger = sheet->mergerContentController();
    const int row = conflictRow(merger->localTextView(), 0);
    clickRuler(merger->localTextView(), row);
    MergeTextView* result = merger->resultTextView();
    ASSERT_EQ(result->text().mid(result->rowStart(row), 3), "L\r\n");

    result->setFocus();
    QTest::mouseClick(result->viewport(), Qt::LeftButton, {},
                      QPoint(result->viewport()->width() - 10, rowCenter(result, row).y()));
    QTest::keyClick(result, Qt::Key_X);
    QTest::keyClick(result, Qt::Key_Return);
    QTest::keyClick(result, Qt::Key_Y);
    EXPECT_EQ(result->text().mid(result->rowStart(row), 8), "Lx\r\ny\r\nc");
    // Backspace at a line's start takes the whole break; End stops before it.
    QTest::keyClick(result, Qt::Key_Home);
    QTest::keyClick(result, Qt::Key_Backspace);
    QTest::keyClick(result, Qt::Key_Return);
    QTest::keyClick(result, Qt::Key_Z);
    QTest::keyClick(result, Qt::Key_End);
    QTest::keyClick(result, Qt::Key_Exclam, Qt::ShiftModifier);
    // Pasted lines take the file's breaks too.
    QGuiApplication::clipboard()->setText(QStringLiteral("p\nq"));
    QTest::keyClick(result, Qt::Key_V, Qt::ControlModifier);

    ASSERT_TRUE(sheet->submitButton->isEnabled());
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    ASSERT_TRUE(waitForSheetEnd(sheet));
    EXPECT_EQ(repo.git({"show", ":f"}), "a\r\nLx\r\nzy!p\r\nq\r\nc\r\n");
    EXPECT_EQ(fileBytes(repo.file("f")), "a\r\nLx\r\nzy!p\r\nq\r\nc\r\n");
    EXPECT_EQ(repo.git({"ls-files", "-u"}), "");
}

TEST_F(SideBySideMergeSheetTest, AFileResolvedMeanwhileEndsTheSheetWithAMessage)
{
    TestRepo repo;
    makeThreeConflicts(repo);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    const ChangedFile file = unmergedFile(controller, "f");
    repo.git({"checkout", "--ours", "--", "f"});
    repo.git({"add", "f"});
    auto* sheet = new SideBySideMergeController(controller, controller->document()->gitModule(), file, std::nullopt);
    ASSERT_TRUE(waitFor([sheet] { return !sheet->isLoading(); }));
    EXPECT_EQ(sheet->result.kind(), KrelSheetResult::Kind::error);
    ASSERT_TRUE(sheet->result.error());
    EXPECT_NE(sheet->result.error()->description().indexOf("'f' has no conflicts"), -1);
    delete sheet;
}

} // namespace
} // namespace krel::test

namespace krel::test {
namespace {

TEST_F(SideBySideMergeSheetTest, LeavingWithChosenLinesAsksFirstAndKeepsThemUnlessDiscarded)
{
    struct Case {
        const char* name;
        std::function<void(SideBySideMergeController*)> leave;
    };
    const Case cases[] = {
        {"Escape", [](SideBySideMergeController* sheet) { QTest::keyClick(sheet, Qt::Key_Escape); }},
        {"Cancel", [](SideBySideMergeController* sheet) { QTest::mouseClick(sheet->cancelButton, Qt::LeftButton); }},
        {"close button", [](SideBySideMergeController* sheet) { sheet->close(); }},
    };
    // False when no question came, also when the sheet went without one.
    const auto answer = [](const QPointer<SideBySideMergeController>& sheet, QMessageBox::StandardButton button) {
        QMessageBox* question = nullptr;
        if (!waitFor([&] {
                return sheet && (question = sheet->findChild<QMessageBox*>("confirmMergeDiscard")) && question->isVisible();
            }))
            return false;
        // An answered question lingers until deleted: the next one must be found anew.
        question->setObjectName(QString());
        // The confirming answer comes first, then Cancel.
            (button == QMessageBox::Cancel ? question->button(button) : question->buttons().constFirst())->click();
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo;
        QPointer<SideBySideMergeController> sheet = openWithALineChosen(repo);
        ASSERT_TRUE(sheet);
        const std::string conflicted = repo.git({"ls-files", "-u"});
        MergerContentController* merger = sheet->mergerContentController();

        c.leave(sheet);
        ASSERT_TRUE(answer(sheet, QMessageBox::Cancel));
        ASSERT_TRUE(sheet && sheet->isVisible());
        EXPECT_EQ(merger->mergeStatusLabel()->text(), " 1/3 ");

        c.leave(sheet);
        ASSERT_TRUE(answer(sheet, QMessageBox::Discard));
        ASSERT_TRUE(waitForSheetEnd(sheet));
        EXPECT_EQ(repo.git({"ls-files", "-u"}), conflicted);
    }
}

} // namespace
} // namespace krel::test

namespace krel::test {
namespace {

// Ctrl+Q used to quit at once, and the lines chosen in the merger were gone without a word.
TEST_F(SideBySideMergeSheetTest, CtrlQWithChosenLinesAsksAndQuitsOnlyOnDiscard)
{
    TestRepo repo;
    QPointer<SideBySideMergeController> sheet = openWithALineChosen(repo);
    ASSERT_TRUE(sheet);
    const std::string conflicted = repo.git({"ls-files", "-u"});
    MergerContentController* merger = sheet->mergerContentController();

    const auto quitAndAnswer = [&sheet](QMessageBox::StandardButton button) {
        return quitWithCtrlQAnswering(sheet, [&sheet, button] {
            auto* question = sheet ? sheet->findChild<QMessageBox*>("confirmMergeDiscard") : nullptr;
            if (!question || !question->isVisible())
                return false;
            question->setObjectName(QString());
            // The confirming answer comes first, then Cancel.
            (button == QMessageBox::Cancel ? question->button(button) : question->buttons().constFirst())->click();
            return true;
        });
    };

    ASSERT_EQ(quitAndAnswer(QMessageBox::Cancel), 2);
    ASSERT_TRUE(sheet && sheet->isVisible());
    EXPECT_EQ(merger->mergeStatusLabel()->text(), " 1/3 ");

    ASSERT_EQ(quitAndAnswer(QMessageBox::Discard), 0);
    EXPECT_TRUE(mainWindows().empty());
    EXPECT_EQ(repo.git({"ls-files", "-u"}), conflicted);
}

} // namespace
} // namespace krel::test
