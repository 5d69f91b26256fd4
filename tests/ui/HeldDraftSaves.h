#pragma once

// The draft saves behind a slow disk: held until the test releases them, at the latest as the
// object goes (or after twenty seconds, so that a product that waits for them still ends).

#include "Git/Repository/DraftSaves.h"

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

namespace krel::test {

class HeldDraftSaves {
public:
    HeldDraftSaves()
    {
        DraftSaves::afterSaves([released = released_, holding = holding_] {
            released.wait_for(std::chrono::seconds(20));
            *holding = false;
        });
    }
    ~HeldDraftSaves() { release(); }
    HeldDraftSaves(const HeldDraftSaves&) = delete;

    void release()
    {
        if (!releasing_) {
            releasing_ = true;
            release_.set_value();
        }
    }
    // The saves asked so far have not been written yet.
    bool holding() const { return *holding_; }

private:
    std::promise<void> release_;
    std::shared_future<void> released_ = release_.get_future().share();
    std::shared_ptr<std::atomic<bool>> holding_ = std::make_shared<std::atomic<bool>>(true);
    bool releasing_ = false;
};

} // namespace krel::test
