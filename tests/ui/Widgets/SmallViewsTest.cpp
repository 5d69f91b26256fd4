/*
 * Sends hand-made mouse events to a drag handle and reads the splitter it controls, then checks
 * the geometry arithmetic of two layout helpers.
 */
#include "Widgets/DragAndDrop/DraggableView.h"
#include "Widgets/Layout/WidgetExtensions.h"
#include "ui/UiApplication.h"

#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

TEST(SmallViews, DraggingTheHandleMovesTheDivider)
{
    uiApplication();
    QSplitter split(Qt::Vertical);
    split.addWidget(new QWidget);
    split.addWidget(new QWidget);
    split.resize(200, 401);
    split.setSizes({200, 200});
    split.show();
    DraggableView handle;
    handle.resize(200, 10);
    // The handle is a window of its own and not part of the splitter, so it stays in place while
    // the divider moves and the event positions keep their meaning.
    handle.targetSplitView = &split;
    handle.show();
    // Read back instead of assuming 200, because the splitter may adjust the sizes it was given.
    const int before = split.sizes()[0];
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(&handle, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 35), QPointF(5, 35), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&handle, &move);
    QApplication::sendEvent(&handle, &move); // the same place again: no further movement
    // The pointer went from y 5 to y 35, so the upper pane grows by 30.
    EXPECT_EQ(split.sizes()[0], before + 30);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 35), QPointF(5, 35), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(&handle, &release);
    QMouseEvent later(QEvent::MouseMove, QPointF(5, 80), QPointF(5, 80), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(&handle, &later); // released: no more dragging
    EXPECT_EQ(split.sizes()[0], before + 30);
}

TEST(SmallViews, ResizeKeepsRightEdgeAndVerticalCentre)
{
    uiApplication();
    QWidget window;
    window.setGeometry(100, 100, 400, 300);
    WidgetExtensions::resize(&window, 300, 200, false);
    // The right edge stays at 100 + 400 = 200 + 300 = 500, and the vertical centre at 100 + 150 =
    // 150 + 100 = 250.
    EXPECT_EQ(window.geometry(), QRect(200, 150, 300, 200));

    QWidget parent;
    parent.resize(100, 50);
    auto* child = new QWidget;
    WidgetExtensions::addFillingSubview(&parent, child, 8, 4);
    parent.show();
    QApplication::processEvents();
    // The margins count on both sides: 100 - 2 * 8 = 84 wide and 50 - 2 * 4 = 42 high.
    EXPECT_EQ(child->geometry(), QRect(8, 4, 84, 42));
}
