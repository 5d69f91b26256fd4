#pragma once


#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace krel {

// Blocks handed from a job's thread to the GUI thread, with a wait for all of them to have run.
// The wait ends early once abandon() is called, so a cancelled job never hangs on a GUI thread
// that has stopped taking events.
class DeliveryGroup : public std::enable_shared_from_this<DeliveryGroup> {
public:
    void enqueue(std::function<void()> block);
    void wait();
    void abandon();

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    int pending_ = 0;
    bool abandoned_ = false;
};

} // namespace krel
