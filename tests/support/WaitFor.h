#pragma once

// Waiting for what a test cannot be told about, such as a killed process being gone: the kernel
// finishes it some time after the signal. Tests with an event loop use the one of UiApplication.h.

#include <chrono>
#include <functional>

namespace krel::test {

// Checks `condition` every few milliseconds until it holds or `timeout` has passed.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

} // namespace krel::test
