#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace krel {

// Gives the window the size and place it had when it last closed under `name` (else `size`), and
// keeps them when it closes again.
void autosaveWindowFrame(QWidget* window, const QString& name, QSize size);

} // namespace krel
