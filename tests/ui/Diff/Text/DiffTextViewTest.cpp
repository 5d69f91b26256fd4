#include "Diff/Text/Code/InvisibleMarks.h"
#include "Diff/Text/DiffDocumentSchemeView.h"
#include "Diff/Text/DiffTextView.h"
#include "Diff/Text/Layouts/SideBySideCommitTextDiffView.h"
#include "Diff/Text/Layouts/SideBySideTextDiffView.h"
#include "Diff/Text/Layouts/SplitCommitTextDiffView.h"
#include "Diff/Text/Layouts/SplitTextDiffView.h"
#include "Diff/Text/Layouts/TextDiffView.h"
#include "ui/Diff/DiffTextFixtures.h"
#include "ui/Screenshots.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

using namespace krel;

using namespace krel::test::difftext;

namespace {

// Lines 10 to 12 of 20 replaced by two lines: one block of 3 removed and 2 added rows.
GitFileDiff schemeChange()
{
    std::string after;
    const QStringList lines = fileLines(numberedLines(20));
    for (int i = 1; i <= 20; ++i) {
        if (i == 10)
            after += "new a\nnew b\n";
        if (i < 10 || i > 12)
            after += lines[i - 1].toStdString() + "\n";
    }
    return gitFileDiff("scheme.txt", numberedLines(20), after);
}

} // namespace

// Unified, the added block follows the removed one in one column; side by side, both start at the
// same row in two columns.
TEST(DiffTextView, OverviewBlocks)
{
    DiffDisplayDefaults defaults;
    const GitFileDiff change = schemeChange();
    SplitTextDiffView unified(true);
    unified.update(change.diff, 4, false, VisualDiff::Location::unstaged);
    const DiffTextView& text = *unified.textView();
    const double rows = double(text.visualPatch()->visualDiff.lineCount);
    const double removedRow = text.rowOfCharacter(text.text().indexOf("line 10\n"));
    const auto& blocks = text.diffDocumentSchemeView()->blocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_TRUE(blocks[0].removed);
    EXPECT_DOUBLE_EQ(blocks[0].start, removedRow / rows);
    EXPECT_DOUBLE_EQ(blocks[0].length, 3 / rows);
    EXPECT_EQ(blocks[0].color, DiffDocumentSchemeView::removedColor);
    EXPECT_DOUBLE_EQ(blocks[1].start, (removedRow + 3) / rows);
    EXPECT_DOUBLE_EQ(blocks[1].length, 2 / rows);

    SideBySideTextDiffView sideBySide(true);
    sideBySide.update(change.diff, 4, false, VisualDiff::Location::unstaged);
    for (const DiffTextView* side : {sideBySide.leftTextView(), sideBySide.rightTextView()}) {
        const auto& pair = side->diffDocumentSchemeView()->blocks();
        ASSERT_EQ(pair.size(), 2u);
        EXPECT_DOUBLE_EQ(pair[0].start, pair[1].start);
        const QRectF bounds(0, 0, 15, 400);
        const QRectF removed = side->diffDocumentSchemeView()->blockRect(pair[0], bounds);
        const QRectF added = side->diffDocumentSchemeView()->blockRect(pair[1], bounds);
        EXPECT_EQ(removed.width(), 4);
        EXPECT_EQ(added.left() - removed.left(), 4); // removed left, added right
    }

    // A block thinner than 2 points grows upwards from its true lower edge.
    DiffDocumentSchemeView strip;
    const DiffDocumentSchemeView::Block thin{0.5, 0.001, DiffDocumentSchemeView::addedColor, false};
    const QRectF rect = strip.blockRect(thin, QRectF(0, 0, 15, 1000));
    EXPECT_EQ(rect.height(), 2);
    EXPECT_DOUBLE_EQ(rect.bottom(), 501);
    EXPECT_EQ(rect.width(), 7);

    unified.update(nullptr, 4, false, VisualDiff::Location::unstaged);
    EXPECT_TRUE(unified.textView()->diffDocumentSchemeView()->blocks().empty());
}

// Copying puts the selected text on the clipboard as plain text; without a delegate's menu the
// view offers its own, and a delegate without a menu suppresses it.
TEST(DiffTextView, CopiesPlainText)
{
    DiffDisplayDefaults defaults;
    SplitTextDiffView view(true);
    view.update(schemeChange().diff, 4, false, VisualDiff::Location::unstaged);
    DiffTextView& text = *view.textView();
    const qsizetype start = text.text().indexOf("new a");
    text.setSelection(start, start + 11);
    text.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), "new a\nnew b");
    EXPECT_EQ(QApplication::clipboard()->mimeData()->formats(), QStringList{"text/plain"});

    bool asked = false;
    QObject::connect(&view, &TextDiffChildView::contextMenuRequested, &view,
                     [&](CodeTextView* asking, std::unique_ptr<QMenu>*) { asked = asking == &text; });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), text.viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(text.viewport(), &event);
    EXPECT_TRUE(asked);
}

// The unified and side-by-side views in both appearances, with syntax colours and the overview.
TEST(DiffTextView, Screenshots)
{
    DiffDisplayDefaults defaults;
    std::string before = "#include <stdio.h>\n\n";
    for (int i = 1; i <= 40; ++i)
        before += "static int value" + std::to_string(i) + " = " + std::to_string(i * 7) + "; // step\n";
    std::string after = before;
    after.replace(after.find("value3 = 21"), 11, "value3 = 2100");
    after.replace(after.find("static int value20"), 18, "static long value20");
    after += "\nint main(void)\n{\n    printf(\"%d\\n\", value1); /* 😀 */\n    return 0;\n}\n";
    const DiffPtr diff = gitFileDiff("src/values.c", before, after).diff;

    for (const auto& [mode, name] : {std::pair{0, "diff-text-unified"}, std::pair{1, "diff-text-side-by-side"}}) {
        krel::UserDefaults::standard().set(krel::PreferenceKey::revisionDiffLayoutMode, mode);
        TextDiffView container(TextDiffView::Target::revision, true);
        container.resize(900, 420);
        container.show();
        container.child()->update(diff, 4, false, VisualDiff::Location::revision);
        // The scroll bars show up through a queued call.
        auto* shown = container.findChildren<DiffTextView*>().back();
        EXPECT_TRUE(krel::test::waitFor([&] { return shown->verticalScrollBar()->isVisible(); }));
        EXPECT_TRUE(krel::test::saveScreenshotsInBothPalettes(container, name));
    }
}

// Tabs, spaces and no-break spaces get marks, and so does the line feed; other whitespace none.
// The marks are drawn only while the setting is on.
TEST(DiffTextView, InvisibleMarks)
{
    DiffDisplayDefaults defaults;
    using Mark = InvisibleMarks::Mark;
    const struct {
        QString row;
        bool lineFeed;
        std::vector<Mark> expected;
    } cases[] = {
        {QStringLiteral("a\tb c"), true, {{1, u'»'}, {3, u'·'}, {5, u'¶'}}},
        {QStringLiteral("x\u00A0y"), false, {{1, u'·'}}},
        {QStringLiteral("\r\f"), false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InvisibleMarks::marks(c.row, c.lineFeed), c.expected) << c.row.toStdString();

    SplitTextDiffView view(true);
    view.resize(500, 200);
    view.update(gitFileDiff("marks.txt", "a b\n", "a\tb\n").diff, 4, false, VisualDiff::Location::unstaged);
    const QImage plain = view.grab().toImage();
    krel::UserDefaults::standard().set(krel::PreferenceKey::diffShowHiddenSymbols, true);
    emit DiffDisplayEvents::shared().diffShowHiddenSymbolsChanged(true);
    EXPECT_TRUE(view.textView()->showsInvisibles());
    EXPECT_NE(view.grab().toImage(), plain);
    krel::UserDefaults::standard().set(krel::PreferenceKey::diffShowHiddenSymbols, false);
    emit DiffDisplayEvents::shared().diffShowHiddenSymbolsChanged(false);
    EXPECT_EQ(view.grab().toImage(), plain);
}

// Embedded in a scrolling owner, the views scroll only sideways and show no overview.
TEST(DiffTextView, WithoutVerticalScrollerNoOverview)
{
    DiffDisplayDefaults defaults;
    const DiffPtr diff = schemeChange().diff;
    SplitTextDiffView unified(false);
    SideBySideTextDiffView sideBySide(false);
    SplitTextDiffView scrolling(true);
    for (TextDiffChildView* view : std::initializer_list<TextDiffChildView*>{&unified, &sideBySide, &scrolling}) {
        view->resize(400, 60);
        view->show();
        view->update(diff, 4, false, VisualDiff::Location::unstaged);
    }
    for (DiffTextView* text : {unified.textView(), sideBySide.leftTextView(), sideBySide.rightTextView()}) {
        EXPECT_FALSE(text->hasVerticalScroller());
        EXPECT_TRUE(text->diffDocumentSchemeView()->isHidden());
    }
    EXPECT_FALSE(scrolling.textView()->diffDocumentSchemeView()->isHidden());
    EXPECT_EQ(scrolling.textView()->diffDocumentSchemeView()->parentWidget(), scrolling.textView()->verticalScrollBar());
    EXPECT_EQ(unified.contentHeight(), scrolling.textView()->contentHeight()
                                           + (unified.textView()->horizontalScrollBar()->isVisible()
                                                  ? unified.textView()->horizontalScrollBar()->height()
                                                  : 0));
}

// A triple click takes the whole diff line, its line feed too, as the text views of the desktop do;
// a double click still takes a word.
TEST(DiffTextView, ATripleClickSelectsTheLine)
{
    DiffDisplayDefaults defaults;
    SplitTextDiffView view(true);
    view.resize(600, 400);
    view.update(schemeChange().diff, 4, false, VisualDiff::Location::unstaged);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    DiffTextView& text = *view.textView();
    const qsizetype start = text.text().indexOf("new a");
    ASSERT_GE(start, 0);
    const QPointF document = text.characterPoint(start + 1) + QPointF(1, text.lineHeight() / 2);
    const QPoint at = (document - text.documentPoint(QPointF(0, 0))).toPoint();
    QTest::mouseDClick(text.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(text.selectedText(), "new");
    QTest::mouseClick(text.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(text.selectedText(), "new a\n");
}

// A reader hears the kind of each line that colours show, in every layout of every diff pane
// (the commit view's, the details' and the history's are these): "added" and "removed" before
// the line, nothing before context; the caret and the chosen row are on the same line for both.
TEST(DiffTextView, TheReaderHearsWhetherALineWasAddedOrRemoved)
{
    DiffDisplayDefaults defaults;
    const GitFileDiff change = schemeChange();
    SplitTextDiffView unified(true);
    SideBySideTextDiffView sideBySide(true);
    SplitCommitTextDiffView commitUnified(true);
    SideBySideCommitTextDiffView commitSideBySide(true);
    for (TextDiffViewSubview* layout : std::initializer_list<TextDiffViewSubview*>{&unified, &sideBySide, &commitUnified, &commitSideBySide})
        layout->update(change.diff, 4, false, VisualDiff::Location::unstaged);
    struct Pane {
        const char* name;
        DiffTextView* view;
        std::vector<std::pair<QString, QString>> lines; // the line's text, what a reader hears
    };
    const std::vector<std::pair<QString, QString>> both{
        {"line 9", "line 9"}, {"line 10", "removed: line 10"}, {"new a", "added: new a"}, {"line 13", "line 13"}};
    const std::vector<std::pair<QString, QString>> oldSide{{"line 9", "line 9"}, {"line 10", "removed: line 10"}};
    const std::vector<std::pair<QString, QString>> newSide{{"line 9", "line 9"}, {"new a", "added: new a"}};
    const Pane panes[] = {
        {"unified", unified.textView(), both},
        {"side by side, old", sideBySide.leftTextView(), oldSide},
        {"side by side, new", sideBySide.rightTextView(), newSide},
        {"commit view, unified", commitUnified.textView(), both},
        {"commit view, old", commitSideBySide.leftTextView(), oldSide},
        {"commit view, new", commitSideBySide.rightTextView(), newSide},
    };
    for (const Pane& pane : panes) {
        SCOPED_TRACE(pane.name);
        QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(pane.view)->textInterface();
        ASSERT_TRUE(text);
        const QString read = text->text(0, text->characterCount());
        for (const auto& [line, heard] : pane.lines) {
            const qsizetype row = pane.view->rowOfCharacter(pane.view->text().indexOf(line + u'\n'));
            EXPECT_TRUE(read.contains(u'\n' + heard + u'\n')) << heard.toStdString();
            // The row chosen by keys is the line the reader's caret is on.
            pane.view->chooseWholeRow(int(row));
            int start = 0;
            int end = 0;
            EXPECT_EQ(text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end).trimmed(), heard);
            // And the reader's caret put on the line chooses it in the view.
            text->setCursorPosition(start + int(heard.size()) - 1);
            EXPECT_EQ(pane.view->currentRow(), row);
        }
    }
}
