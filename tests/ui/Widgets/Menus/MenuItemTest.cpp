/*
 * Builds an enabled item, a disabled item and a header in one menu and checks their state and
 * whether triggering them runs the closure.
 */
#include "Widgets/Menus/HeaderMenuItem.h"
#include "Widgets/Menus/MenuItemWithActionHandler.h"
#include "ui/Window/WindowTestSupport.h"

#include <QMenu>

using namespace krel;
using namespace krel::test;

TEST(MenuItemTest, DisabledItemsNeverRunTheirClosure)
{
    windowTestApplication();
    QMenu menu;
    // Both closures raise this one counter, so 2 after three triggers means that the disabled item
    // added nothing.
    int runs = 0;
    QAction* enabled = makeMenuItem(QStringLiteral("Run"), true, {}, [&] { ++runs; }, &menu);
    QAction* disabled = makeMenuItem(QStringLiteral("Off"), false, {}, [&] { ++runs; }, &menu);
    enabled->trigger();
    enabled->trigger();
    disabled->trigger();
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(disabled->isEnabled());
    EXPECT_TRUE(enabled->shortcut().isEmpty());

    HeaderMenuItem* header = addHeaderItem(&menu, QStringLiteral("Branches"));
    EXPECT_EQ(menu.actions().back(), header);
    EXPECT_FALSE(header->isEnabled());
    EXPECT_EQ(header->text(), QStringLiteral("Branches"));
}
