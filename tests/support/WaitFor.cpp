/*
 * Polls a condition on the calling thread, sleeping 5 ms between checks, and checks once more when
 * the steady-clock deadline has passed.
 */
#include "support/WaitFor.h"

#include <thread>

namespace krel::test {

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace krel::test
