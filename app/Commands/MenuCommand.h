#pragma once

#include "Git/Refs/Reference.h"
#include "Git/Remotes/Remote.h"
#include "GitValues/Revision.h"
#include "GitValues/Sha.h"

#include <QKeySequence>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class QAction;
class QMenu;

namespace krel {

class RepositoryController;

// One command a context-menu item starts: the command, its operation and what it is given.
struct MenuInvocation {
    QString command;
    QString operation;
    QStringList arguments;

    friend bool operator==(const MenuInvocation&, const MenuInvocation&) = default;
};

// How a menu item names what it hands a command.
QString describeArgument(const Reference* reference);
QString describeArgument(const Remote* remote);
QString describeArgument(const Revision* revision);
QString describeArgument(bool flag);
QString describeArgument(const QString& text);
template <class T>
QString describeArgument(const std::shared_ptr<T>& value)
{
    return describeArgument(static_cast<const std::remove_const_t<T>*>(value.get()));
}
template <class T>
QString describeArgument(const std::vector<T>& values)
{
    QStringList parts;
    for (const T& value : values)
        parts << describeArgument(value);
    return parts.join(u',');
}
template <class T>
QString describeArgument(const QList<T>& values)
{
    return describeArgument(std::vector<T>(values.begin(), values.end()));
}

template <class... Args>
QStringList describeArguments(const Args&... args)
{
    return {describeArgument(args)...};
}

namespace MenuCommands {

// Sees every command a menu item starts, after the item's tab was found alive; answering false
// keeps the command from running. Tests record the invocations here.
inline std::function<bool(const MenuInvocation&)> observer;

// Runs `call` with the tab when it still exists; nothing once it is gone.
void run(const QPointer<RepositoryController>& controller, const MenuInvocation& invocation,
         const std::function<void(RepositoryController*)>& call);

} // namespace MenuCommands

// Context-menu items. Each item's closure holds the tab weakly and the objects it acts on as
// they were when the menu was built.
QAction* addCommandItem(QMenu* menu, const QString& title, QPointer<RepositoryController> controller,
                        MenuInvocation invocation, std::function<void(RepositoryController*)> call,
                        const QKeySequence& key = {}, bool enabled = true);
// A command's own section, added by `add`: each of its items runs through MenuCommands::run as
// (command, item title, arguments), so that its items are seen like every other item.
void addCommandSection(QMenu* menu, const QPointer<RepositoryController>& controller, const QString& command,
                       const QStringList& arguments, const std::function<void(QMenu*)>& add);
// An item that runs without a tab (sort orders, web pages).
QAction* addPlainItem(QMenu* menu, const QString& title, std::function<void()> action, const QKeySequence& key = {});
// A disabled item: the command is missing or does not apply.
QAction* addDisabledItem(QMenu* menu, const QString& title, const QKeySequence& key = {});
void addMenuSeparator(QMenu* menu);
// A parent item without action whose submenu belongs to `menu`.
QMenu* addSubmenu(QMenu* menu, const QString& title);
// Removes every item and submenu, releasing what their closures captured.
void emptyMenu(QMenu* menu);

// Shift-Ctrl-<letter>, the form of upper-case key equivalents.
QKeySequence upperCaseKey(Qt::Key key);

} // namespace krel
