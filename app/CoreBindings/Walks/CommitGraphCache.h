#pragma once

#include "bt.h"

#include <QString>

namespace krel {

// The core's commit-graph cache for one repository, shared by the jobs of its tab and
// released with the last reference.
class CommitGraphCache {
public:
    explicit CommitGraphCache(const QString& repositoryPath);
    ~CommitGraphCache();
    CommitGraphCache(const CommitGraphCache&) = delete;
    CommitGraphCache& operator=(const CommitGraphCache&) = delete;

    const BtCommitGraphCache* handle() const { return &handle_; }

private:
    BtCommitGraphCache handle_;
};

} // namespace krel
