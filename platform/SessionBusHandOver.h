#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace krel {

// A running instance answers at once and opens afterwards; a hung one must not hang the launch.
inline constexpr int handOverTimeoutMs = 5000;

// A later launch's request, handed to the running instance before this process has built its
// application object (which costs more than the whole hand-over). Nothing when no instance
// owns `serviceName`; true when it took the request; false when it did not answer.
std::optional<bool> handOverToRunningInstance(const QString& serviceName, const QString& workingDirectory,
                                              const QStringList& arguments);

} // namespace krel
