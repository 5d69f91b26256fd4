/*
 * Moves a simulated mouse over a text with two links and checks when the popover timer is armed,
 * with which delay, and what comes of it. The fixture builds the text anew for each test, and
 * positions in it are turned into viewport points by pointAt and sent as mouse events by moveTo.
 * From there the view finds the link, runs its timer and asks for a popover through a signal whose
 * receiver supplies the widget.
 */
#include "Widgets/TextViews/TooltipTextView.h"
#include "Widgets/Views/MouseTrackingView.h"
#include "ui/UiApplication.h"

#include <QMouseEvent>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace krel::test {
namespace {

const QString tooltipSha = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

class TooltipTextViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { uiApplication(); }

    void SetUp() override
    {
        // Character positions used by the tests follow from this text: "parent " fills 0 to 6, the
        // first link 7 to 13, three spaces 14 to 16 and the second link 17 to 23. So 9 is inside
        // the first link, 2 is plain text and 17 starts the second.
        view.resize(400, 80);
        QTextCursor cursor(view.document());
        cursor.insertText(QStringLiteral("parent "));
        for (const QString& href : {tooltipSha, QStringLiteral("not-a-commit")}) {
            QTextCharFormat link;
            link.setAnchor(true);
            link.setAnchorHref(href);
            cursor.insertText(href.left(7), link);
            // The empty format ends the link; without it the spaces would take on the anchor of
            // the text before them.
            cursor.insertText(QStringLiteral("   "), QTextCharFormat());
        }
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // The middle of the character at `position`, in the viewport.
    QPoint pointAt(int position)
    {
        QTextCursor cursor(view.document());
        cursor.setPosition(position);
        // A cursor rectangle lies at a character's edge, so the middle is the mean of two
        // neighbouring edges; this holds while both are on one line.
        const QRect left = view.cursorRect(cursor);
        cursor.setPosition(position + 1);
        return QPoint((left.center().x() + view.cursorRect(cursor).center().x()) / 2, left.center().y());
    }

    void moveTo(int position)
    {
        const QPoint point = pointAt(position);
        QMouseEvent move(QEvent::MouseMove, point, view.viewport()->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
    }

    TooltipTextView view;
};

TEST_F(TooltipTextViewTest, RestingOnALinkArmsTheLongTimerAndLeavingItTheShortOne)
{
    moveTo(9);
    ASSERT_EQ(view.activeLink(), tooltipSha);
    EXPECT_TRUE(view.refreshPopoverTimer().isActive());
    EXPECT_EQ(view.refreshPopoverTimer().interval(), TooltipTextView::showDelayMs);
    moveTo(2);
    EXPECT_FALSE(view.activeLink());
    EXPECT_EQ(view.refreshPopoverTimer().interval(), TooltipTextView::hideDelayMs);
}

TEST_F(TooltipTextViewTest, PopoverOpensForACommitLinkOnlyAndResetClosesIt)
{
    int made = 0;
    // The receiver hands the popover back by writing to the pointer it is given, and counts how
    // often it was asked.
    QObject::connect(&view, &TooltipTextView::popoverRequested, &view, [&made](const QString&, const QRect&, MouseTrackingView** popover) {
        ++made;
        *popover = new MouseTrackingView;
    });
    moveTo(17); // the link that names no commit
    // Called directly, so the refusal is tested without waiting for the timer.
    view.refreshPopover();
    EXPECT_EQ(made, 0);

    moveTo(9);
    ASSERT_TRUE(waitFor([&] { return view.toolTipPopover() != nullptr; }));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(view.toolTipPopover()->property("link").toString(), tooltipSha);
    // A QPointer turns null when its widget is destroyed, so the wait below proves deletion and
    // not just hiding.
    QPointer<QWidget> popover(view.toolTipPopover());
    view.resetPopover();
    EXPECT_FALSE(view.refreshPopoverTimer().isActive());
    EXPECT_TRUE(waitFor([&] { return popover.isNull(); }));
}

} // namespace
} // namespace krel::test
