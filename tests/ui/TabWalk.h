#pragma once

// Going round a window with Tab, as a keyboard user does.

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace krel::test {

// Presses Tab from `start` until the keys come back to it; every stop on the way must be a
// widget the user can see, never one folded flat or hidden.
inline void tabRound(QWidget* start)
{
    for (int press = 0; press < 200; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        if (focused == start)
            return;
        EXPECT_TRUE(focused->isVisible() && focused->height() > 0 && focused->width() > 0)
            << focused->metaObject()->className() << " " << focused->toolTip().toStdString();
    }
    ADD_FAILURE() << "Tab never came back to " << start->metaObject()->className();
}

// Presses Tab until a widget of the class has the keys; null when none takes them.
template <class Widget>
Widget* tabTo()
{
    for (int press = 0; press < 200; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (auto* reached = qobject_cast<Widget*>(QApplication::focusWidget()))
            return reached;
    }
    return nullptr;
}

} // namespace krel::test
