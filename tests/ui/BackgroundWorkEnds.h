#pragma once

#include <chrono>

namespace krel::test {

// Waits, with events flowing, until no background work (a job, a refresh, a read, a draft save)
// is queued or running; fails the case, naming what still ran, when `deadline` passes first.
void expectBackgroundWorkEnded(std::chrono::milliseconds deadline);

} // namespace krel::test
