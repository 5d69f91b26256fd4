#include "Jobs/CarriedAnswer.h"

namespace krel {

namespace {

thread_local CarriedAnswer current;

} // namespace

CarriedAnswer carriedAnswer() { return current; }

WithCarriedAnswer::WithCarriedAnswer(CarriedAnswer answer) : before_(std::move(current)) { current = std::move(answer); }

WithCarriedAnswer::~WithCarriedAnswer() { current = std::move(before_); }

std::function<void()> carryingAnswer(std::function<void()> task)
{
    return [answer = current, task = std::move(task)] {
        const WithCarriedAnswer carried(answer);
        task();
    };
}

} // namespace krel
