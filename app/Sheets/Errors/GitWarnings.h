#pragma once

#include <QStringList>

class QWidget;

namespace krel {

// A step git ran to its end may still have left the repository other than the user asked (a clone
// with nothing checked out, a fetch that matched nothing); git says so only in its warning lines,
// so they reach the user.
namespace GitWarnings {

// A window-modal alert on `parent`'s window (over a sheet open there) with git's warnings in git's
// words, naming the repository as the prompts do; nothing for none.
void show(QWidget* parent, const QString& stepName, const QString& repository, const QStringList& warnings);

} // namespace GitWarnings

} // namespace krel
