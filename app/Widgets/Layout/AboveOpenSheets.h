#pragma once

class QWidget;

namespace krel {

// Where an alert for `target`'s window goes: on top of a sheet or prompt already open over that
// window, which holds the keys; beside it the alert would take none. Else `target` itself.
QWidget* aboveOpenSheets(QWidget* target);

} // namespace krel
