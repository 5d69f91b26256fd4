#pragma once

#include "GitValues/ResultError.h"

#include <QString>

#include <functional>

class QWidget;

namespace krel {

// When opening a listed repository failed because its folder is gone, asks on `window` whether
// to forget it; `remove` runs after the user agreed. False for any other failure, which the
// caller explains itself.
bool offerRemovalOfMissingRepository(QWidget* window, const QString& path, const ResultError& error,
                                     std::function<void()> remove);

} // namespace krel
