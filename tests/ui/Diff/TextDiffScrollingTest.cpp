/*
 * Drives unified and side-by-side diff views as real widgets and judges scrolling by the pixel
 * value of the scroll bars and by the old line number the ruler gives for the top row. The diffs
 * come from generated numbered lines, so a line's text tells its number. Settings are shared
 * state: a test first stores the new value in the user defaults and then emits the matching
 * DiffDisplayEvents signal, which the open views react to. The cache key test alone needs no view
 * and works on bare Diff objects.
 */
#include "Diff/Text/DiffLineNumberRulerView.h"
#include "Diff/Text/DiffScrollPosition.h"
#include "Diff/Text/DiffTextView.h"
#include "Diff/Text/DiffTextViewScrollPositionCache.h"
#include "Diff/Text/Layouts/FileViewHeaderController.h"
#include "Diff/Text/Layouts/SideBySideTextDiffView.h"
#include "Diff/Text/Layouts/SplitTextDiffView.h"
#include "Diff/Text/Layouts/TextDiffView.h"
#include "ui/Diff/DiffTextFixtures.h"

#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QSignalSpy>

using namespace krel;

using namespace krel::test::difftext;

namespace {

// 300 numbered lines with lines 20, 150 and 280 changed, all in one hunk.
GitFileDiff scrollingChange()
{
    std::string after;
    const QStringList lines = fileLines(numberedLines(300));
    for (int i = 1; i <= 300; ++i)
        after += (i == 20 || i == 150 || i == 280 ? "changed " : "") + lines[i - 1].toStdString() + "\n";
    return gitFileDiff("scroll.txt", numberedLines(300), after, {"-U1000"});
}

// Precondition: the view's ruler is a DiffLineNumberRulerView, as the cast gives null for another
// type. The reference is valid only as long as that ruler.
const DiffLineNumberRulerView& scrollingRuler(const DiffTextView& view)
{
    return *qobject_cast<DiffLineNumberRulerView*>(view.ruler());
}

int scrollingTopRow(const DiffTextView& view) { return view.rowAt(view.verticalScrollBar()->value()); }

std::optional<qint64> scrollingTopOldLine(const DiffTextView& view)
{
    // An empty result is unequal to every number, so a top row without an old line number fails
    // the comparison instead of passing by chance.
    return scrollingRuler(view).labels(scrollingTopRow(view)).oldNumber;
}

// A unified view in sight, with a position cache, showing the change.
void showScrollingView(SplitTextDiffView& view, const GitFileDiff& change, bool entireFile)
{
    view.resize(600, 300);
    view.show();
    // Each call makes its own cache, so a position remembered for one view cannot decide where
    // another opens. It is set before update(), so the first rendering already has it.
    view.setPositionCache(std::make_shared<DiffTextViewScrollPositionCache>());
    view.update(change.diff, 4, entireFile, VisualDiff::Location::unstaged);
}

int scrollingRowOf(const DiffTextView& view, const QString& line)
{
    const qsizetype at = view.text().indexOf(line + u'\n');
    // gtest allows ASSERT macros only in functions returning void, so a line that is not found is
    // reported with EXPECT and its text.
    EXPECT_GE(at, 0) << line.toStdString();
    return view.rowOfCharacter(at);
}

} // namespace

// Switching the layout keeps the same source line at the top, and as much of it out of sight.
TEST(TextDiffScrolling, LayoutToggleKeepsTheTopSourceLine)
{
    DiffDisplayDefaults defaults;
    const GitFileDiff change = scrollingChange();
    TextDiffView container(TextDiffView::Target::revision, true);
    container.resize(700, 300);
    container.show();
    container.child()->setPositionCache(std::make_shared<DiffTextViewScrollPositionCache>());
    container.child()->update(change.diff, 4, false, VisualDiff::Location::unstaged);
    auto* unified = dynamic_cast<SplitTextDiffView*>(container.child());
    ASSERT_TRUE(unified);
    DiffTextView* text = unified->textView();
    // The extra five pixels put the top edge inside the row, so the test also sees whether the
    // offset within the row survives the switch.
    text->scrollToVerticalOffset(text->rowTop(scrollingRowOf(*text, "line 120")) + 5);
    ASSERT_EQ(scrollingTopOldLine(*text), 120);

    // Mode 1 goes with the signal argument true and gives side by side; 0 with false brings the
    // unified view back.
    krel::UserDefaults::standard().set(krel::PreferenceKey::revisionDiffLayoutMode, 1);
    emit DiffDisplayEvents::shared().diffLayoutModeChanged(true);
    // The container now holds a different layout object, so child() is asked again. The earlier
    // unified and text pointers belong to the former layout and are not used after this point.
    auto* sideBySide = dynamic_cast<SideBySideTextDiffView*>(container.child());
    ASSERT_TRUE(sideBySide);
    // The test never calls update() on the new layout; the container has to hand the diff over
    // itself.
    EXPECT_EQ(sideBySide->diff(), change.diff);
    DiffTextView* left = sideBySide->leftTextView();
    EXPECT_EQ(scrollingTopOldLine(*left), 120);
    EXPECT_EQ(left->verticalScrollBar()->value() - left->rowTop(scrollingTopRow(*left)), 5);
    EXPECT_EQ(sideBySide->rightTextView()->verticalScrollBar()->value(), left->verticalScrollBar()->value());

    krel::UserDefaults::standard().set(krel::PreferenceKey::revisionDiffLayoutMode, 0);
    emit DiffDisplayEvents::shared().diffLayoutModeChanged(false);
    auto* again = dynamic_cast<SplitTextDiffView*>(container.child());
    ASSERT_TRUE(again);
    EXPECT_EQ(scrollingTopOldLine(*again->textView()), 120);
}

// Scrolling one side moves the other once, to the same point, and the follower's move does not
// come back to the side that drove it.
TEST(TextDiffScrolling, SideBySideSidesFollowEachOtherOnce)
{
    DiffDisplayDefaults defaults;
    std::string before = numberedLines(200);
    // The line of 400 characters is there to give the horizontal scroll bars a range.
    before += std::string(400, 'x') + "\n";
    SideBySideTextDiffView view(true);
    view.resize(600, 300);
    view.show();
    // The only change is the line added at the top, so without the large context the diff would
    // end after a few rows and leave out the long line.
    view.update(gitFileDiff("wide.txt", before, "changed\n" + before, {"-U1000"}).diff, 4, false,
                VisualDiff::Location::unstaged);
    DiffTextView* left = view.leftTextView();
    DiffTextView* right = view.rightTextView();
    // setValue() clamps to the maximum, so with a smaller range the sides could agree on a value
    // other than the one asked for.
    ASSERT_GT(right->verticalScrollBar()->maximum(), 200);
    ASSERT_GT(right->horizontalScrollBar()->maximum(), 40);

    QSignalSpy leftMoves(left->verticalScrollBar(), &QScrollBar::valueChanged);
    QSignalSpy rightMoves(right->verticalScrollBar(), &QScrollBar::valueChanged);
    right->verticalScrollBar()->setValue(200);
    EXPECT_EQ(left->verticalScrollBar()->value(), 200);
    EXPECT_EQ(leftMoves.count(), 1);
    EXPECT_EQ(rightMoves.count(), 1);

    right->horizontalScrollBar()->setValue(40);
    EXPECT_EQ(left->horizontalScrollBar()->value(), 40);
    left->verticalScrollBar()->setValue(100);
    EXPECT_EQ(right->verticalScrollBar()->value(), 100);
    // The count goes from 1 to 2 through the left side's move alone; the horizontal move in
    // between does not touch the vertical bar.
    EXPECT_EQ(rightMoves.count(), 2);

    // Side by side never wraps, whatever the setting says.
    krel::UserDefaults::standard().set(krel::PreferenceKey::diffWordWrapKey, true);
    emit DiffDisplayEvents::shared().diffTextViewWordWrapChanged(true);
    EXPECT_FALSE(left->wordWrap());
    EXPECT_FALSE(right->wordWrap());
}

// Next and previous change jump between the groups of changes; at the ends they stay put. The
// header's buttons drive the text diff beside it.
TEST(TextDiffScrolling, ChangeNavigationJumpsBetweenGroups)
{
    DiffDisplayDefaults defaults;
    const GitFileDiff change = scrollingChange();
    QWidget pane;
    auto* layout = new QVBoxLayout(&pane);
    auto* header = new FileViewHeaderController(&pane);
    header->setMode(FileViewHeaderMode::text);
    // Header and text view are joined here only by their common parent; no call in the test
    // connects them.
    auto* container = new TextDiffView(TextDiffView::Target::revision, true, &pane);
    layout->addWidget(header);
    layout->addWidget(container);
    pane.resize(600, 330);
    pane.show();
    container->child()->update(change.diff, 4, false, VisualDiff::Location::unstaged);
    DiffTextView& text = *dynamic_cast<SplitTextDiffView&>(*container->child()).textView();
    ASSERT_EQ(scrollingTopRow(text), 0);

    // A group starts two context rows above its first change.
    for (const qint64 expected : {18, 148, 278}) {
        header->nextButton()->click();
        EXPECT_EQ(scrollingTopOldLine(text), expected);
    }
    const int bottom = text.verticalScrollBar()->value();
    header->nextButton()->click();
    EXPECT_EQ(text.verticalScrollBar()->value(), bottom);
    // The second 18 is the press at the first group: the view stays there and does not go on to
    // row 0.
    for (const qint64 expected : {148, 18, 18}) {
        header->previousButton()->click();
        EXPECT_EQ(scrollingTopOldLine(text), expected);
    }
}

// Without a remembered position a diff opens at its first hunk, or at its first change when the
// whole file is shown; the same diff rendered again stays where it was.
TEST(TextDiffScrolling, OpensAtTheFirstChangeAndStaysOnReload)
{
    DiffDisplayDefaults defaults;
    const GitFileDiff change = scrollingChange();
    SplitTextDiffView view(true);
    showScrollingView(view, change, true);
    EXPECT_EQ(scrollingTopOldLine(*view.textView()), 18);

    DiffTextView& text = *view.textView();
    text.scrollToVerticalOffset(text.rowTop(scrollingRowOf(text, "line 200")));
    view.update(change.diff, 4, true, VisualDiff::Location::unstaged);
    EXPECT_EQ(scrollingTopOldLine(text), 200);

    SplitTextDiffView fresh(true);
    showScrollingView(fresh, change, false);
    EXPECT_TRUE(fresh.textView()->text().mid(fresh.textView()->rowStart(scrollingTopRow(*fresh.textView())), 2) == "@@");
}

// Positions are kept per place and path: staged, unstaged and each revision apart.
TEST(TextDiffScrolling, CacheKeys)
{
    // The old path wins over the new one, which serves only when there is no old path, and without
    // either there is no key. For a revision the prefix is dstObject, or forty zeros when it is
    // unset.
    auto diff = std::make_shared<Diff>();
    diff->oldFilepath = "old/path";
    diff->newFilepath = "new/path";
    auto added = std::make_shared<Diff>();
    added->newFilepath = "new/file";
    added->dstObject = "abc";
    const auto pathless = std::make_shared<Diff>();
    const struct {
        DiffPtr diff;
        VisualDiff::Location location;
        std::optional<QString> key;
    } cases[] = {
        {diff, VisualDiff::Location::staged, "staged_old/path"},
        {diff, VisualDiff::Location::unstaged, "unstaged_old/path"},
        {diff, VisualDiff::Location::revision, QString(40, u'0') + "_old/path"},
        {added, VisualDiff::Location::revision, "abc_new/file"},
        {pathless, VisualDiff::Location::staged, std::nullopt},
    };
    for (const auto& c : cases) {
        // The key depends on node and location alone, so nothing has to be rendered.
        VisualDiff visual;
        visual.node = c.diff;
        visual.location = c.location;
        EXPECT_EQ(DiffScrollPosition::cacheKey(visual), c.key);
    }
}

// Wrapping follows the setting live in the unified view, without rendering again.
TEST(TextDiffScrolling, WordWrapRewrapsTheUnifiedText)
{
    DiffDisplayDefaults defaults;
    SplitTextDiffView view(true);
    view.resize(400, 300);
    view.show();
    // The new line is one word of 300 letters, far wider than the view, so wrapping has to break
    // inside the word.
    view.update(gitFileDiff("long.txt", "short\n", std::string(300, 'w') + "\n").diff, 4, false,
                VisualDiff::Location::unstaged);
    DiffTextView& text = *view.textView();
    const auto patch = text.visualPatch();
    const qreal unwrapped = text.contentHeight();
    krel::UserDefaults::standard().set(krel::PreferenceKey::diffWordWrapKey, true);
    emit DiffDisplayEvents::shared().diffTextViewWordWrapChanged(true);
    EXPECT_TRUE(text.wordWrap());
    EXPECT_GT(text.contentHeight(), unwrapped);
    // The same patch as before the switch shows that only the layout of the text was redone.
    EXPECT_EQ(text.visualPatch(), patch);
}
