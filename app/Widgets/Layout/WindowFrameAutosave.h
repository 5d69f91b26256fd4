#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace krel {

// Gives the window the size and place it had when it last closed under `name` (else `size`), and
// keeps them when it closes again.
void autosaveWindowFrame(QWidget* window, const QString& name, QSize size);
// The same for the size alone, for a sheet, which opens over its window wherever that is; kept
// when it ends.
void autosaveSheetSize(QWidget* sheet, const QString& name, QSize size);

} // namespace krel
