#pragma once

#include "Commands/StagingSlot.h"

namespace krel {

class CommitController;

// The commit view's staging slot as the file commands see it: its stage job.
class CommitStagingSlot : public krel::StagingSlot {
public:
    explicit CommitStagingSlot(CommitController* controller);

    bool isTaken() const override;
    void take(std::shared_ptr<krel::Job> job) override;
    void release() override;

private:
    CommitController* controller_;
};

} // namespace krel
