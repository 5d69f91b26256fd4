#pragma once

#include <atomic>

namespace krel {

// Ends a request that a worker waits for: set from any thread (a cancel button), seen by the
// request within a fraction of a second, which then answers `canceled`.
class RestCancellation {
public:
    void cancel() { canceled_.store(true, std::memory_order_release); }
    bool isCanceled() const { return canceled_.load(std::memory_order_acquire); }

private:
    std::atomic_bool canceled_ = false;
};

} // namespace krel
