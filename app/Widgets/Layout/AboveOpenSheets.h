#pragma once

class QWidget;

namespace krel {

// Where an alert for `target`'s window goes: on top of a sheet or prompt already open over that
// window, which holds the keys; beside it the alert would take none. Else `target` itself.
QWidget* aboveOpenSheets(QWidget* target);

// Where a sheet or alert for `target` goes: over the window the user is in when that is one of
// `target`'s own (a commit's window opened from a tab), where it was asked for; over `target`'s
// window another repository may be in front. Else `target` itself.
QWidget* overWindowAskedFrom(QWidget* target);

} // namespace krel
