#pragma once

#include <QAction>

#include <functional>

namespace krel {

// A menu item that runs a closure while it is enabled, also when it is enabled later.
QAction* makeMenuItem(const QString& title, bool enabled, const QKeySequence& keyEquivalent,
                      std::function<void()> actionHandler, QObject* parent);

} // namespace krel
