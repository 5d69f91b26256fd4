#pragma once

// Choosing an item of a pop-up menu the way a user does: the menu opens in its own event loop,
// so the click is sent once it is on screen.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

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
    QTest::qWaitFor([&] { return !poll.isActive(); }, 15000);
    return chosen;
}

} // namespace krel::test
