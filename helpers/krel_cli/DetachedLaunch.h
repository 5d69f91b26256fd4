#pragma once

#include <QString>

namespace krel::helpers {

// Starts `program` with `argument` in a session of its own, its standard streams on /dev/null,
// and waits until it owns the application's bus name: the shell gets its prompt back at once,
// Ctrl+C and the terminal's closing do not reach the application, and its log stays in its log
// file. Returns the launcher's exit status, having said what went wrong.
int launchDetached(const QString& program, const QString& argument, bool verbose);

} // namespace krel::helpers
