#pragma once

#include "GitValues/ResultError.h"
#include "bt.h"

#include <QString>

#include <optional>

namespace krel {

// The application error for a failed core call. Must run on the thread that made the call,
// before any other core call there: the core keeps one message per thread and hands it over once.
class BtError {
public:
    static krel::ResultError toResult(BtResult result);
    // The calling thread's last core message, handed over once; nothing when it cannot be read.
    static std::optional<QString> lastMessage();
};

} // namespace krel
