#pragma once

#include <functional>
#include <memory>

namespace krel {

// What a question's answer lets the work it starts do, carried along that work: set on the thread
// that starts it, then on every worker thread a task started from there runs on. Opaque here; its
// one reader and writer gives it its type.
using CarriedAnswer = std::shared_ptr<const void>;

CarriedAnswer carriedAnswer();

// Makes `answer` this thread's until it goes.
class WithCarriedAnswer {
public:
    explicit WithCarriedAnswer(CarriedAnswer answer);
    ~WithCarriedAnswer();
    WithCarriedAnswer(const WithCarriedAnswer&) = delete;
    WithCarriedAnswer& operator=(const WithCarriedAnswer&) = delete;

private:
    CarriedAnswer before_;
};

// `task`, to run later on any thread, with this thread's answer of now (or none).
std::function<void()> carryingAnswer(std::function<void()> task);

} // namespace krel
