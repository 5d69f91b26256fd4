/*
 * Builds context-menu items and sends the commands they start through one gate, MenuCommands::run,
 * which checks that the tab still exists and asks the observer before it calls anything. Items
 * built here call the gate directly from their closure. Items a command adds itself are replaced
 * by twins that go through the gate and then trigger the original. Plain items bypass it.
 */
#include "Commands/MenuCommand.h"

#include "RepositoryTab/RepositoryController.h"
#include "Widgets/Menus/MenuItemWithActionHandler.h"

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

QString describeArgument(bool flag)
{
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

QString describeArgument(const QString& text)
{
    return text;
}

void MenuCommands::run(const QPointer<RepositoryController>& controller, const MenuInvocation& invocation,
                       const std::function<void(RepositoryController*)>& call)
{
    if (!controller)
        return;
    // The observer is asked only once the tab is known to exist, and an unset observer lets every
    // command through.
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

namespace {

// Puts a routed twin in place of each enabled item from `from` on; the command's own item lives
// on inside its twin and runs when the seam lets it.
void routeItems(QMenu* menu, qsizetype from, const QPointer<RepositoryController>& controller, const QString& command,
                const QStringList& arguments)
{
    // This copy of the action list stays as it was while the loop inserts and removes actions in
    // the menu, so the indexes remain valid.
    const QList<QAction*> items = menu->actions();
    for (qsizetype i = from; i < items.size(); ++i) {
        QAction* item = items[i];
        // A submenu's items are routed from index 0, because the whole submenu came with the
        // section. They are reported under their own title, without that of the submenu.
        if (item->menu()) {
            routeItems(item->menu(), 0, controller, command, arguments);
            continue;
        }
        // Separators and disabled items start nothing, and a widget action brings its own widget,
        // which a plain twin could not show.
        if (item->isSeparator() || !item->isEnabled() || qobject_cast<QWidgetAction*>(item))
            continue;
        QAction* twin = makeMenuItem(menuTitle(item), true, item->shortcut(),
                                     [controller, invocation = MenuInvocation{command, menuTitle(item), arguments},
                                      own = QPointer<QAction>(item)] {
                                         MenuCommands::run(controller, invocation, [own](RepositoryController*) {
                                             if (own)
                                                 own->trigger();
                                         });
                                     },
                                     menu);
        // Inserting before the item and only then removing it puts the twin in the same position.
        // As a child of the twin, the original stays alive for trigger() and is deleted together
        // with it.
        menu->insertAction(item, twin);
        menu->removeAction(item);
        item->setParent(twin);
    }
}

} // namespace

void addCommandSection(QMenu* menu, const QPointer<RepositoryController>& controller, const QString& command,
                       const QStringList& arguments, const std::function<void(QMenu*)>& add)
{
    // The count before `add` runs is the index of the first new item: with three items present,
    // routing starts at 3 and leaves 0 to 2 alone. This relies on `add` appending to the end.
    const qsizetype from = menu->actions().size();
    add(menu);
    routeItems(menu, from, controller, command, arguments);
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
    // addMenu does not take ownership, so the parent given here is what ties the submenu's life to
    // the menu and lets emptyMenu find it.
    auto* submenu = new QMenu(menuText(title), menu);
    menu->addMenu(submenu);
    return submenu;
}

void emptyMenu(QMenu* menu)
{
    menu->clear();
    // clear() deletes the items the menu owns but leaves its submenus alive.
    qDeleteAll(menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
}

QKeySequence upperCaseKey(Qt::Key key)
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | key);
}

} // namespace krel
