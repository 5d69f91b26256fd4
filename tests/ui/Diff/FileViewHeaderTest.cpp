/*
 * Clicks the buttons of the diff header and checks what is stored, what is announced and how other
 * views react. A click lands in the shared user defaults and then shows in headers that the test
 * never connects to the clicked one. How far it reaches depends on the target: revision, commit
 * and popup views each follow their own layout setting. The stored values outlast a single header,
 * so a test sets those it relies on before it creates or clicks anything.
 */
#include "Diff/Text/Layouts/FileViewHeaderController.h"
#include "Diff/Text/Layouts/SideBySideTextDiffView.h"
#include "Diff/Text/Layouts/SplitTextDiffView.h"
#include "Widgets/Labels/FilepathLabel.h"
#include "ui/Diff/DiffTextFixtures.h"

#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

using namespace krel;

using namespace krel::test::difftext;
namespace Key = krel::PreferenceKey;

// Fewer context lines stops at 0; as diffs show at least one line, more from 0 gives 2.
TEST(FileViewHeader, ContextSizeSteps)
{
    // Declared first and so destroyed last, after the header and the spy.
    DiffDisplayDefaults defaults;
    FileViewHeaderController header;
    header.setMode(FileViewHeaderMode::text);
    QSignalSpy posted(&DiffDisplayEvents::shared(), &DiffDisplayEvents::diffContextSizeChanged);
    // Stored value, button and result. A negative value counts like 0: from -2, more gives 2 and
    // not -1.
    const struct {
        int stored;
        bool more;
        int expected;
    } cases[] = {{1, false, 0}, {0, false, 0}, {0, true, 2}, {3, true, 4}, {3, false, 2}, {-2, true, 2}};
    for (const auto& c : cases) {
        // Stored just before the click, so each case starts from its own number and not from the
        // result of the previous one.
        krel::UserDefaults::standard().set(Key::contextSize, c.stored);
        (c.more ? header.increaseVisibleLinesButton() : header.decreaseVisibleLinesButton())->click();
        EXPECT_EQ(krel::UserDefaults::standard().value(Key::contextSize), c.expected) << c.stored << c.more;
        // takeLast needs at least one signal, so even the step from 0 to 0 is expected to be
        // announced.
        EXPECT_EQ(posted.takeLast().front().toInt(), c.expected);
    }

    // The whole file has no context to change.
    header.showEntireFileToggleButton()->click();
    EXPECT_TRUE(krel::UserDefaults::standard().value(Key::diffShowEntireFile));
    EXPECT_FALSE(header.decreaseVisibleLinesButton()->isEnabled());
    EXPECT_FALSE(header.increaseVisibleLinesButton()->isEnabled());
    // A second click leaves the whole-file view, and the context buttons work again.
    header.showEntireFileToggleButton()->click();
    EXPECT_TRUE(header.increaseVisibleLinesButton()->isEnabled());

    // No mode is set here: the target alone disables both buttons.
    FileViewHeaderController hunkHistory;
    hunkHistory.setTarget(TextDiffView::Target::hunkHistory);
    EXPECT_FALSE(hunkHistory.showEntireFileToggleButton()->isEnabled());
    EXPECT_FALSE(hunkHistory.increaseVisibleLinesButton()->isEnabled());
}

// The layout toggle of one revision header switches every revision header and text diff, but
// not the commit view's; word wrap is off and disabled while side by side.
TEST(FileViewHeader, LayoutToggleReachesEveryRevisionView)
{
    DiffDisplayDefaults defaults;
    // Set before the headers exist, so they start with word wrap checked.
    krel::UserDefaults::standard().set(Key::diffWordWrapKey, true);
    QWidget pane;
    FileViewHeaderController clicked(&pane);
    FileViewHeaderController other;
    FileViewHeaderController commit;
    for (auto* header : {&clicked, &other, &commit})
        header->setMode(FileViewHeaderMode::text);
    commit.setTarget(TextDiffView::Target::commit);
    TextDiffView revisionDiff(TextDiffView::Target::revision, true, &pane);
    TextDiffView commitDiff(TextDiffView::Target::commit, true);
    EXPECT_TRUE(other.wordWrapToggleButton()->isChecked());

    clicked.diffLayoutModeToggleButton()->click();
    // The value 1 stands for side by side, as the child view created below shows.
    EXPECT_EQ(krel::UserDefaults::standard().value(Key::revisionDiffLayoutMode), 1);
    EXPECT_TRUE(other.diffLayoutModeToggleButton()->isChecked());
    EXPECT_FALSE(commit.diffLayoutModeToggleButton()->isChecked());
    EXPECT_TRUE(dynamic_cast<SideBySideTextDiffView*>(revisionDiff.child()));
    // The commit diff has a layout setting of its own and stays split.
    EXPECT_TRUE(dynamic_cast<SplitTextDiffView*>(commitDiff.child()));
    EXPECT_FALSE(other.wordWrapToggleButton()->isChecked());
    EXPECT_FALSE(other.wordWrapToggleButton()->isEnabled());
    EXPECT_TRUE(commit.wordWrapToggleButton()->isChecked());
    // The header was never handed this diff; the two only share the parent pane.
    EXPECT_EQ(clicked.textDiffView(), &revisionDiff);

    clicked.diffLayoutModeToggleButton()->click();
    // Nothing has set word wrap again: side by side suspends the choice but does not overwrite it.
    EXPECT_TRUE(other.wordWrapToggleButton()->isChecked());
    EXPECT_TRUE(other.wordWrapToggleButton()->isEnabled());
}

// A stored layout other than 0 and 1 reads as side by side only where side by side is the default.
TEST(FileViewHeader, LayoutRulePerTarget)
{
    DiffDisplayDefaults defaults;
    // Both targets get the same odd value, so the different answers can come only from their
    // defaults.
    krel::UserDefaults::standard().set(Key::popupDiffLayoutMode, 2);
    krel::UserDefaults::standard().set(Key::revisionDiffLayoutMode, 2);
    EXPECT_TRUE(TextDiffView::isSideBySide(TextDiffView::Target::popup));
    EXPECT_FALSE(TextDiffView::isSideBySide(TextDiffView::Target::revision));
    TextDiffView popup(TextDiffView::Target::popup, true);
    EXPECT_EQ(popup.layoutMode(), TextDiffView::LayoutMode::sideBySide);
    EXPECT_EQ(popup.child()->tabWidth(), 4);
    // The child view exists from construction on, before there is a diff to show.
    EXPECT_FALSE(popup.child()->diff());
}

// A toggle clicked in one header shows in all others; an image header shows only the icon, the
// path and the pixel toggle, which stays disabled until the owner allows it.
TEST(FileViewHeader, TogglesAndModes)
{
    DiffDisplayDefaults defaults;
    FileViewHeaderController first;
    FileViewHeaderController second;
    first.setMode(FileViewHeaderMode::text);
    first.ignoreWhitespacesToggleButton()->click();
    EXPECT_TRUE(krel::UserDefaults::standard().value(Key::diffIgnoreWhitespaces));
    EXPECT_TRUE(first.ignoreWhitespacesToggleButton()->isChecked());
    // This header was given no mode and still follows the click in the first one.
    EXPECT_TRUE(second.ignoreWhitespacesToggleButton()->isChecked());
    first.showHiddenSymbolsToggleButton()->click();
    EXPECT_TRUE(second.showHiddenSymbolsToggleButton()->isChecked());

    FileViewHeaderController image;
    image.setMode(FileViewHeaderMode::image);
    image.setFilepath(QStringLiteral("pictures/logo.png"));
    // The header is never shown, so isVisible would be false for all its parts. isVisibleTo asks
    // whether a part would appear if the header did.
    QWidget* window = &image;
    EXPECT_TRUE(image.filepathLabel()->isVisibleTo(window));
    EXPECT_TRUE(image.fileIconView()->isVisibleTo(window));
    EXPECT_TRUE(image.highlightPixelsToggleButton()->isVisibleTo(window));
    EXPECT_FALSE(image.highlightPixelsToggleButton()->isEnabled());
    for (QToolButton* hidden : {image.previousButton(), image.nextButton(), image.wordWrapToggleButton(),
                                image.diffLayoutModeToggleButton(), image.increaseVisibleLinesButton()})
        EXPECT_FALSE(hidden->isVisibleTo(window));
    // click() does nothing on a disabled button, so the toggle has to be enabled first.
    image.setHighlightPixelsToggleButtonEnabled(true);
    image.highlightPixelsToggleButton()->click();
    EXPECT_TRUE(krel::UserDefaults::standard().value(Key::imageDiffHighlightPixels));

    // With no path the icon goes too, although the header stays in image mode.
    image.setFilepath(std::nullopt);
    EXPECT_FALSE(image.filepathLabel()->isVisibleTo(window));
    EXPECT_FALSE(image.fileIconView()->isVisibleTo(window));
}
