#pragma once

#include <QString>

namespace krel::helpers {

// Starts `program` with `argument` in a session of its own, its standard streams on /dev/null,
// and waits for its answer to the request `argument` carries: the shell gets its prompt back once
// the repository is open (or the reason it is not), Ctrl+C and the terminal's closing do not reach
// the application, and its log stays in its log file. Returns the launcher's exit status, having
// said what went wrong.
int launchDetached(const QString& program, const QString& argument, bool verbose);

} // namespace krel::helpers
