#pragma once

#include "bt.h"

#include <memory>

class GitModule;

// The core's commit-graph cache for one repository, shared by the jobs of its tab and
// released with the last reference.
class CommitGraphCache {
public:
    explicit CommitGraphCache(std::shared_ptr<GitModule> gitModule);
    ~CommitGraphCache();
    CommitGraphCache(const CommitGraphCache&) = delete;
    CommitGraphCache& operator=(const CommitGraphCache&) = delete;

    const BtCommitGraphCache* handle() const { return &handle_; }
    const std::shared_ptr<GitModule>& gitModule() const { return gitModule_; }

private:
    BtCommitGraphCache handle_;
    std::shared_ptr<GitModule> gitModule_;
};
