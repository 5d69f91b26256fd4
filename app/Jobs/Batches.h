#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace krel {

// Collects items a worker finds and hands them on in batches, at most every `interval` ms, so
// that the receiver is not flooded with one delivery per item. With a larger `maxInterval` the
// wait doubles after each delivery up to it: a receiver whose work per batch grows with all it
// holds then does about as much in all as for one batch.
template <typename T>
class Batches {
public:
    using Deliver = std::function<void(std::vector<T>)>;

    Batches(Deliver deliver, int interval, int maxInterval = 0)
        : deliver_(std::move(deliver)), interval_(interval), maxInterval_(std::max(interval, maxInterval))
    {
        sinceDelivery_.start();
    }

    void add(T item)
    {
        fresh_.push_back(std::move(item));
        if (sinceDelivery_.elapsed() >= interval_)
            flush();
    }

    // Hands on what is left; the end of the work.
    void flush()
    {
        if (!fresh_.empty()) {
            deliver_(std::exchange(fresh_, {}));
            interval_ = std::min(interval_ * 2, maxInterval_);
        }
        sinceDelivery_.restart();
    }

private:
    Deliver deliver_;
    int interval_;
    int maxInterval_;
    QElapsedTimer sinceDelivery_;
    std::vector<T> fresh_;
};

} // namespace krel
