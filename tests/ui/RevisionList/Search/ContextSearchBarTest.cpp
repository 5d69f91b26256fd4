/*
 * Types and clicks in the find bar of an active RepositoryController window and checks the signals
 * it sends and the state it shows. BarHarness builds the window, records the search requests and
 * counts the jumps between matches; the tests read those records, not search results. Blank text
 * and hiding the bar request a reset at once, while other text first waits out searchDelay.
 */
#include "RepositoryTab/RepositoryController.h"
#include "RevisionList/RevisionTableView.h"
#include "RevisionList/Search/ContextSearchBarView.h"
#include "ui/UiApplication.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

using namespace krel;

using namespace krel::test;

namespace {

struct BarHarness {
    // Members are initialised in this order, and it matters: the controller needs the application,
    // and `bar` and `field` refer to widgets of the controller.
    QApplication& application = uiApplication();
    krel::RepositoryController controller;
    ContextSearchBarView& bar = *controller.contextSearchBarView();
    QLineEdit& field = *bar.searchTextField();
    // One entry per request, in order: a text starts a search, nullopt resets it.
    QList<std::optional<QString>> searches;
    int next = 0;
    int previous = 0;

    BarHarness()
    {
        QObject::connect(&bar, &ContextSearchBarView::searchRequested,
                         [this](const std::optional<QString>& text) { searches.append(text); });
        QObject::connect(&bar, &ContextSearchBarView::nextMatchRequested, [this] { ++next; });
        QObject::connect(&bar, &ContextSearchBarView::previousMatchRequested, [this] { ++previous; });
        controller.resize(600, 400);
        controller.show();
        controller.activateWindow();
        // Focus checks need this: QApplication::focusWidget() is null until a window of the
        // application is active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&controller));
    }
    // The bar's own flag, the widget's visibility and the full height have to agree, so a bar that
    // is marked as shown but still collapsed doesn't count.
    bool barShown() const { return bar.isBarVisible() && bar.isVisible() && bar.height() == bar.totalHeight; }
    // Past the typing delay, with room to spare.
    static void waitPastDelay() { QTest::qWait(int(ContextSearchBarView::searchDelay * 1000) + 150); }
};

} // namespace

TEST(ContextSearchBar, FindShowsTheBarAndFocusesItAgain)
{
    BarHarness t;
    EXPECT_FALSE(t.bar.isVisible());

    t.controller.toggleFindPanel();
    EXPECT_TRUE(t.barShown());
    EXPECT_EQ(QApplication::focusWidget(), &t.field);

    QTest::keyClicks(&t.field, "parser");
    // Takes the focus away while the bar stays open. The second call has to bring it back and keep
    // the text, not close the bar as a plain toggle would.
    t.controller.revisionListContainer()->setFocus();
    t.controller.toggleFindPanel();
    EXPECT_TRUE(t.barShown());
    EXPECT_EQ(QApplication::focusWidget(), &t.field);
    EXPECT_EQ(t.field.text(), QStringLiteral("parser"));
}

TEST(ContextSearchBar, FindDoesNothingInTheCommitView)
{
    BarHarness t;
    // Hiding the split view that holds the list is what puts the tab into the commit view for this
    // test.
    t.controller.contentSplitView()->hide();
    t.controller.toggleFindPanel();
    EXPECT_FALSE(t.bar.isBarVisible());
    EXPECT_FALSE(t.bar.isVisible());
}

TEST(ContextSearchBar, EscapeAndDoneHideTheBarAndDropTheSearch)
{
    for (const bool escape : { true, false }) {
        BarHarness t;
        t.controller.toggleFindPanel();
        QTest::keyClicks(&t.field, "abc");
        // Gives the label a text, so that finding it empty later shows that hiding cleared it.
        t.bar.updateMatchesCount(3);
        // Hidden before the delay is over: the pending search never starts.
        if (escape)
            QTest::keyClick(&t.field, Qt::Key_Escape);
        else
            QTest::mouseClick(t.bar.doneButton(), Qt::LeftButton);
        EXPECT_FALSE(t.bar.isBarVisible()) << escape;
        EXPECT_FALSE(t.bar.isVisible());
        EXPECT_EQ(t.bar.height(), 0);
        EXPECT_TRUE(t.field.text().isEmpty());
        EXPECT_TRUE(t.bar.matchesCountLabel()->text().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), t.controller.tableView());
        t.waitPastDelay();
        // The one entry is the reset sent on hiding; "abc" would be a second entry if its delay
        // had gone on running.
        EXPECT_EQ(t.searches, QList<std::optional<QString>> { std::nullopt });
    }
}

TEST(ContextSearchBar, TypingIsDebouncedAndBlankTextResetsAtOnce)
{
    using Searches = QList<std::optional<QString>>;
    BarHarness t;
    t.controller.toggleFindPanel();
    // The lone blank resets at once; the whole text is searched once, blank included.
    QTest::keyClicks(&t.field, " ab");
    // The field holds only a blank after the first key, so that key resets. The next two make it "
    // a" and " ab", which only start the delay.
    EXPECT_EQ(t.searches, Searches { std::nullopt });
    t.waitPastDelay();
    EXPECT_EQ(t.searches, (Searches { std::nullopt, QStringLiteral(" ab") }));

    t.searches.clear();
    t.field.selectAll();
    QTest::keyClicks(&t.field, "   ");
    // The first blank replaces the selected text and the others add to it. The field is blank
    // after each of the three keys, so there are three resets.
    EXPECT_EQ(t.searches, (Searches { std::nullopt, std::nullopt, std::nullopt }));
    t.waitPastDelay();
    EXPECT_EQ(t.searches.size(), 3);
}

TEST(ContextSearchBar, ReturnAndTheJumpButtonsMoveBetweenMatches)
{
    BarHarness t;
    t.controller.toggleFindPanel();
    QTest::keyClick(&t.field, Qt::Key_Return);
    QTest::keyClick(&t.field, Qt::Key_Enter);
    QTest::keyClick(&t.field, Qt::Key_Return, Qt::ShiftModifier);
    // Return and Enter each went forward once and Shift+Return back once. The two button clicks
    // below add one to each count, which gives 3 and 2.
    EXPECT_EQ(t.next, 2);
    EXPECT_EQ(t.previous, 1);
    QTest::mouseClick(t.bar.previousMatchButton(), Qt::LeftButton);
    QTest::mouseClick(t.bar.nextMatchButton(), Qt::LeftButton);
    EXPECT_EQ(t.next, 3);
    EXPECT_EQ(t.previous, 2);
    EXPECT_TRUE(t.barShown());

    // With nobody listening the keys are still the bar's.
    QObject::disconnect(&t.bar, &ContextSearchBarView::nextMatchRequested, nullptr, nullptr);
    QTest::keyClick(&t.field, Qt::Key_Return);
    EXPECT_TRUE(t.barShown());
}

TEST(ContextSearchBar, MatchesCountTexts)
{
    uiApplication();
    ContextSearchBarView bar;
    // 1 is the only count with the singular, 1234 has no thousands separator, and nullopt, unlike
    // 0, empties the label.
    const std::pair<std::optional<int>, const char*> cases[]
        = { { 0, "0 matches" }, { 1, "1 match" }, { 2, "2 matches" }, { 1234, "1234 matches" }, { std::nullopt, "" } };
    for (const auto& [count, text] : cases) {
        bar.updateMatchesCount(count);
        EXPECT_EQ(bar.matchesCountLabel()->text(), QString::fromUtf8(text));
    }
}

TEST(ContextSearchBar, TheFieldKeepsItsWidthWhileASearchRuns)
{
    BarHarness t;
    t.controller.toggleFindPanel();
    // Measured while idle and without a count; each step below must leave it as it is.
    const int width = t.field.width();
    const std::function<void()> steps[] = {[&] { t.bar.setBusy(true); },
                                           [&] { t.bar.updateMatchesCount(12345); },
                                           [&] { t.bar.setBusy(false); },
                                           [&] { t.bar.updateMatchesCount(std::nullopt); }};
    for (const auto& step : steps) {
        step();
        // Qt posts layout changes as events. Sending them now makes the width current before it is
        // compared.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(t.field.width(), width);
    }
}
