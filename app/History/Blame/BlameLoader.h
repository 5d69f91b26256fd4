#pragma once

#include "Git/History/BlameChunk.h"
#include "Git/Patch/Diff.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/ResultError.h"
#include "History/Blame/BlameNavigation.h"
#include "Jobs/JobMonitor.h"

#include <functional>
#include <memory>
#include <vector>

namespace krel {

// The loads behind one blamed revision, run in a job: the revision's diff over the whole file,
// then git's blame of the parent, streamed. Nothing more is reported once the monitor is
// cancelled.
class BlameLoader {
public:
    struct Sink {
        std::function<void(const ResultError&)> failed;
        std::function<void()> notText; // binary, LFS or submodule
        std::function<void(const DiffPtr&)> diff;
        std::function<void(std::vector<BlameChunk>)> chunks;
        std::function<void()> finished;
    };
    static void run(const GitModulePtr& gitModule, const BlameArgs& args, const std::shared_ptr<JobMonitor>& monitor,
                    const Sink& sink);
};

} // namespace krel
