/*
 * Builds context menu entries and guards what runs when a command entry is clicked. An entry from
 * addCommandItem carries a weak tab pointer, an invocation that describes the command, and the
 * call itself; the click hands them to MenuCommands::run, which decides whether the call happens.
 * Plain entries skip that path and run their action directly. Submenus are children of their menu,
 * which emptyMenu relies on.
 */
#include "ContextMenus/MenuCommand.h"

#include "RepositoryTab/RepositoryController.h"
#include "Widgets/MenuItemWithActionHandler.h"

#include <QMenu>
#include <QWidgetAction>

namespace krel {

QString describeArgument(const Reference* reference)
{
    return reference ? reference->fullReference() : QStringLiteral("-");
}

QString describeArgument(const Remote* remote)
{
    return remote ? remote->name() : QStringLiteral("-");
}

QString describeArgument(const Revision* revision)
{
    return revision ? revision->sha().hexString() : QStringLiteral("-");
}

// A bare string literal would pick this overload over the QString one, since pointer to bool is a
// standard conversion; wrap text in QString first.
QString describeArgument(bool flag)
{
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

QString describeArgument(const QString& text)
{
    return text;
}

// The tab is checked before the observer, so a click after the tab has gone is not reported; an
// observer that returns false stops the call.
void MenuCommands::run(const QPointer<RepositoryController>& controller, const MenuInvocation& invocation,
                       const std::function<void(RepositoryController*)>& call)
{
    if (!controller)
        return;
    if (observer && !observer(invocation))
        return;
    call(controller);
}

QAction* addCommandItem(QMenu* menu, const QString& title, QPointer<RepositoryController> controller,
                        MenuInvocation invocation, std::function<void(RepositoryController*)> call,
                        const QKeySequence& key, bool enabled)
{
    QAction* item = makeMenuItem(title, enabled, key,
                                 [controller, invocation = std::move(invocation), call = std::move(call)] {
                                     MenuCommands::run(controller, invocation, call);
                                 },
                                 menu);
    menu->addAction(item);
    return item;
}

QAction* addPlainItem(QMenu* menu, const QString& title, std::function<void()> action, const QKeySequence& key)
{
    QAction* item = makeMenuItem(title, true, key, std::move(action), menu);
    menu->addAction(item);
    return item;
}

QAction* addDisabledItem(QMenu* menu, const QString& title, const QKeySequence& key)
{
    QAction* item = makeMenuItem(title, false, key, {}, menu);
    menu->addAction(item);
    return item;
}

void addMenuSeparator(QMenu* menu)
{
    menu->addSeparator();
}

QMenu* addSubmenu(QMenu* menu, const QString& title)
{
    // addMenu() takes no ownership, so this parent is what ties the submenu's life to the menu.
    auto* submenu = new QMenu(title, menu);
    menu->addMenu(submenu);
    return submenu;
}

void emptyMenu(QMenu* menu)
{
    menu->clear();
    // clear() deletes the items the menu owns but leaves its submenus alive.
    qDeleteAll(menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
}

// Qt::Key_P gives Ctrl+Shift+P, which Qt maps to Command+Shift+P on macOS.
QKeySequence upperCaseKey(Qt::Key key)
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | key);
}

} // namespace krel
