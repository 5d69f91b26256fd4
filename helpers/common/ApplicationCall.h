#pragma once

#include <QString>
#include <QVariantList>

#include <optional>

namespace krel::helpers {

// The session-bus name of the application instance to call: KrelServiceName, which the
// application gives its children, else the application's own name.
QString applicationServiceName();

// Calls `method` on the application's object and waits for the reply's arguments. Nothing when
// the call was refused, failed, timed out or the name lost its owner meanwhile. Needs a
// QCoreApplication.
std::optional<QVariantList> callApplication(const QString& method, const QVariantList& arguments, int timeoutMs);

// Writes a line to standard error.
void printError(const QString& text);

} // namespace krel::helpers
