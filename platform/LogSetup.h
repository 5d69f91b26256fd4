#pragma once

#include "platform/Log.h"

#include <QString>

#include <optional>

namespace krel {

// Gives the logger its console and file destinations, once per process; the file is
// Krel.log in the logs folder, replaced at each start.
void configureLogging(Logger& logger);
// The same with an explicit log file; no file destination without one.
void configureLogging(Logger& logger, const std::optional<QString>& logFile);

} // namespace krel
