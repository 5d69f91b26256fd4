#pragma once

// Choosing an item of a menu the way a user does. A pop-up menu opens in its own event loop,
// so the click is sent once it is on screen.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace krel::test {

// Runs `open` (which shows a pop-up menu and may block in it) and clicks the item titled
// `title` once the menu is shown; false when no such item was shown.
inline bool chooseFromPopup(const std::function<void()>& open, const QString& title)
{
    bool chosen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        for (QAction* item : menu->actions()) {
            if (item->isVisible() && item->text() == title) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
                chosen = true;
                return;
            }
        }
        menu->close();
    });
    poll.start(10);
    open();
    // A menu that never opened leaves `chosen` false.
    (void)QTest::qWaitFor([&] { return !poll.isActive(); }, 15000);
    return chosen;
}

// Opens a menu of the menu bar and clicks its item, as the pointer would.
inline void clickMenuItem(QMenu* menu, const QString& title)
{
    emit menu->aboutToShow();
    menu->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 15000));
    QAction* item = nullptr;
    for (QAction* candidate : menu->actions())
        if (candidate->isVisible() && candidate->text() == title)
            item = candidate;
    ASSERT_TRUE(item) << title.toStdString();
    ASSERT_TRUE(item->isEnabled()) << title.toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 15000));
}

} // namespace krel::test
