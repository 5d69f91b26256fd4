#pragma once

#include <QAction>

#include <functional>

namespace krel {

// A menu item that runs a closure. A disabled item never runs it.
QAction* makeMenuItem(const QString& title, bool enabled, const QKeySequence& keyEquivalent,
                      std::function<void()> actionHandler, QObject* parent);

} // namespace krel
