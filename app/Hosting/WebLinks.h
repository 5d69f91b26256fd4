#pragma once

#include <QUrl>

namespace krel::WebLinks {

// Opens a page a hosting service named with the default browser; anything but http and https
// (a file, a custom scheme that starts a program) is refused and logged.
bool open(const QUrl& url);

} // namespace krel::WebLinks
