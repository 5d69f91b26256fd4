#pragma once

#include <QAction>

#include <functional>

namespace krel {

// Qt reads '&' in a menu title as the mark of a keyboard mnemonic: names from a repository ("a&b")
// would lose it. Titles of items and submenus go through this once, where they become Qt's text.
QString menuText(const QString& title);
// The title as it was given, back from an item's text.
QString menuTitle(const QAction* item);

// A menu item that runs a closure while it is enabled, also when it is enabled later.
QAction* makeMenuItem(const QString& title, bool enabled, const QKeySequence& keyEquivalent,
                      std::function<void()> actionHandler, QObject* parent);

} // namespace krel
