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
#include <optional>

namespace krel::test {

// Runs `open` (which shows a pop-up menu and may block in it) and, once the menu is shown,
// hands it to `act`, which must close it; false when no menu opened.
inline bool onPopup(const std::function<void()>& open, const std::function<void(QMenu*)>& act)
{
    bool shown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        shown = true;
        act(menu);
    });
    poll.start(10);
    open();
    // A menu that never opened leaves `shown` false.
    (void)QTest::qWaitFor([&] { return !poll.isActive(); }, 15000);
    return shown;
}

inline QAction* shownItem(QMenu* menu, const QString& title)
{
    for (QAction* item : menu->actions())
        if (item->isVisible() && item->text() == title)
            return item;
    return nullptr;
}

// Clicks the item titled `title` of the pop-up menu `open` shows; false when no such item was
// shown.
inline bool chooseFromPopup(const std::function<void()>& open, const QString& title)
{
    bool chosen = false;
    onPopup(open, [&](QMenu* menu) {
        if (QAction* item = shownItem(menu, title)) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
            chosen = true;
        } else {
            menu->close();
        }
    });
    return chosen;
}

// Whether the item titled `title` of the pop-up menu `open` shows is enabled; nothing when the
// menu did not show it. The menu is closed without choosing.
inline std::optional<bool> popupItemEnabled(const std::function<void()>& open, const QString& title)
{
    std::optional<bool> enabled;
    onPopup(open, [&](QMenu* menu) {
        if (QAction* item = shownItem(menu, title))
            enabled = item->isEnabled();
        menu->close();
    });
    return enabled;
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
