#pragma once

namespace krel {

// The user's settings for the revision list, read by the interface and handed to the queries
// as values so that the git layer never reads settings itself.
struct RevisionListOptions {
    bool topoOrder;
    int maxCommitCount;
};

} // namespace krel
