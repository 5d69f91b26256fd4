#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace krel {

// Asks on `window` whether to remove the selection ("You can't undo this action"); `remove`
// runs only after the Remove button, which Return does not press.
void confirmRemoval(QWidget* window, const QString& message, std::function<void()> remove);

} // namespace krel
