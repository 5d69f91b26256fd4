#pragma once

#include "platform/Log.h"

#include <QString>

#include <optional>

namespace krel {

// Gives the logger its console and file destinations, once per process; the file is
// Krel.log in the logs folder, new at each start, the previous one kept as Krel.old.log.
void configureLogging(Logger& logger);
// The same with an explicit log file ("<name>.old.<suffix>" keeps the previous one); no file
// destination without one.
void configureLogging(Logger& logger, const std::optional<QString>& logFile);

} // namespace krel
