#pragma once

#include <QStringList>

namespace krel {

// The first `shown` paths, joined by ", ", then " and N more" for the rest: a warning names the
// files it speaks of without growing past the screen.
QString namedPaths(const QStringList& paths, qsizetype shown = 10);

} // namespace krel
