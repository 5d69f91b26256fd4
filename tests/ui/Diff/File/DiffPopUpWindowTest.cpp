/*
 * Drives the pop-up diff window as a user would, with real key events and window activation. The
 * keys go to the diff view or the find field inside the pop-up, and the tests look at whether the
 * window stays visible and how often it asked for the previous or next file. Key tests have to
 * open and activate the window first, since its shortcuts apply while it is the active window. The
 * remaining tests check the layout it picks and the frame it restores.
 */
#include "Diff/File/DiffPopUpWindowController.h"

#include "Diff/Text/Code/CodeFindBar.h"
#include "Diff/Text/Code/CodeTextView.h"
#include "Diff/Text/Layouts/TextDiffView.h"
#include "ui/Diff/File/FileDiffFixture.h"
#include "Jobs/WorkerPool.h"
#include "Widgets/Views/FallbackView.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

namespace {

// The order of the members matters: the tab needs the fixture's module and the pop-up needs the
// tab's controller. Destruction runs the other way, so the pop-up goes before the controller it
// was given.
struct PopUpWindow {
    FileDiffFixture& fixture = FileDiffFixture::shared();
    FileDiffController tab{fixture.module};
    std::unique_ptr<DiffPopUpWindowController> popup =
        std::make_unique<DiffPopUpWindowController>(tab.controller.get());
    int previous = 0;
    int next = 0;

    // Connects the counters before showing the window. Call it once per object, as a second call
    // would connect them again and count each request twice. The result is false when the window
    // doesn't become active in time, and key tests can't go on then.
    bool open()
    {
        QObject::connect(popup.get(), &DiffPopUpWindowController::previousFileRequested, [this] { ++previous; });
        QObject::connect(popup.get(), &DiffPopUpWindowController::nextFileRequested, [this] { ++next; });
        popup->show();
        popup->activateWindow();
        return QTest::qWaitForWindowActive(popup.get());
    }
    // This body runs before the members are destroyed, so background work gets up to a minute to
    // finish while the controller and the window still exist.
    ~PopUpWindow() { krel::WorkerPool::shared().waitUntilIdle(std::chrono::minutes(1)); }
};

} // namespace

TEST(DiffPopUpWindow, showsTheDiffInThePopUpLayout)
{
    PopUpWindow window;
    window.popup->showDiff(window.fixture.revisionDiff("text.txt"), 8);
    auto* text = qobject_cast<TextDiffView*>(window.popup->fileDiffView()->subView());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->target(), TextDiffView::Target::popup);
    EXPECT_EQ(text->child()->tabWidth(), 8);
    // Without a diff the pop-up must drop the text view and fall back to the placeholder.
    window.popup->showDiff(std::nullopt, 4);
    EXPECT_TRUE(qobject_cast<FallbackView*>(window.popup->fileDiffView()->subView()));
}

TEST(DiffPopUpWindow, keysCloseItAndAskForNeighboursOnlyWhileItIsActive)
{
    PopUpWindow window;
    ASSERT_TRUE(window.open());
    QWidget* focus = window.popup->fileDiffView();
    // Two Down keys and one Up give next 2 and previous 1, so a mix-up of the two signals would
    // show.
    QTest::keyClick(focus, Qt::Key_Down);
    QTest::keyClick(focus, Qt::Key_Up);
    QTest::keyClick(focus, Qt::Key_Down);
    EXPECT_EQ(window.next, 2);
    EXPECT_EQ(window.previous, 1);
    QTest::keyClick(focus, Qt::Key_W);
    EXPECT_TRUE(window.popup->isVisible()) << "W alone is passed on";

    // The pop-up is still open but no longer active here. A key that would close it must have no
    // effect when it is typed into another window.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::keyClick(&other, Qt::Key_Space);
    EXPECT_TRUE(window.popup->isVisible()) << "Space in another window is not the pop-up's";

    window.popup->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.popup.get()));
    QTest::keyClick(focus, Qt::Key_Space);
    EXPECT_FALSE(window.popup->isVisible());
    // The key monitor must go with the window, or it would keep handling keys after the close.
    EXPECT_FALSE(window.popup->hasKeyDownMonitor());
}

TEST(DiffPopUpWindow, closesWithEscapeAndCtrlWAndArrowsWithoutOwnerDoNothing)
{
    for (const auto& [key, modifiers] : {std::pair(Qt::Key_Escape, Qt::NoModifier),
                                         std::pair(Qt::Key_W, Qt::ControlModifier)}) {
        // Each key closes its window, so each round needs a fresh one.
        PopUpWindow window;
        ASSERT_TRUE(window.open());
        // Removes the receivers of the signal, so that Down is pressed with nobody to answer it.
        // The window must simply stay open.
        QObject::disconnect(window.popup.get(), &DiffPopUpWindowController::nextFileRequested, nullptr, nullptr);
        QTest::keyClick(window.popup->fileDiffView(), Qt::Key_Down);
        EXPECT_TRUE(window.popup->isVisible());
        QTest::keyClick(window.popup->fileDiffView(), key, modifiers);
        EXPECT_FALSE(window.popup->isVisible());
    }
}

// The find field takes what is typed, and its Escape closes the find bar, not the window.
TEST(DiffPopUpWindow, theFindFieldKeepsItsKeys)
{
    PopUpWindow window;
    window.popup->showDiff(window.fixture.revisionDiff("text.txt"), 8);
    ASSERT_TRUE(window.open());
    auto* code = window.popup->fileDiffView()->findChild<CodeTextView*>();
    ASSERT_TRUE(code);
    code->setFocus();
    QTest::keyClick(code, Qt::Key_F, Qt::ControlModifier);
    CodeFindBar* bar = code->findBar();
    ASSERT_TRUE(bar && bar->isOpen());
    ASSERT_EQ(QApplication::focusWidget(), bar->field());
    // The text holds a Space on purpose of the check: outside the field that key closes the
    // window. Down is tried as well and must not ask for the next file.
    QTest::keyClicks(bar->field(), "a b");
    QTest::keyClick(bar->field(), Qt::Key_Down);
    EXPECT_EQ(bar->field()->text(), "a b");
    EXPECT_EQ(window.next, 0);
    EXPECT_TRUE(window.popup->isVisible());
    QTest::keyClick(bar->field(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isOpen());
    EXPECT_TRUE(window.popup->isVisible());
    // With the find bar closed, Escape goes to whichever widget has the focus now and closes the
    // window itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window.popup->isVisible());
}

TEST(DiffPopUpWindow, reopeningRestoresTheLastFrame)
{
    QRect frame;
    {
        // The inner scope destroys the first window before the second is made, so the frame can't
        // come from an object that is still alive.
        PopUpWindow window;
        ASSERT_TRUE(window.open());
        window.popup->setGeometry(120, 90, 640, 410);
        // The frame is read back instead of reusing the numbers above, because the window system
        // may adjust a requested geometry.
        frame = window.popup->geometry();
        window.popup->close();
    }
    PopUpWindow window;
    ASSERT_TRUE(window.open());
    EXPECT_EQ(window.popup->geometry(), frame);
}
