#pragma once

#include <QStringList>

class QWidget;

namespace krel {

// A step git ran to its end may still have left the repository other than the user asked (a clone
// with nothing checked out); git says so only in its warning lines, so they reach the user.
namespace GitWarnings {

// git's "warning: " lines in a run's collected output, in order.
QStringList in(const QString& gitOutput);

// A window-modal alert on `parent` with the warnings of `gitOutput` in git's words; nothing
// when git warned of nothing.
void show(QWidget* parent, const QString& stepName, const QString& gitOutput);

} // namespace GitWarnings

} // namespace krel
