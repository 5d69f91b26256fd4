#pragma once

#include "Git/Diff/BinaryDiffContent.h"
#include "Git/Diff/UnknownBinaryDiffContent.h"
#include "Git/Patch/Diff.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <memory>

namespace krel {

// Loads both versions of a binary file, or only their sizes, from the blob ids of its diff or
// of its conflict. Runs git: call it on a job's thread; it stops with `canceled` between steps.
class BinaryDiffLoader {
public:
    using Bytes = krel::GitResult<std::shared_ptr<const BinaryDiffContent>>;
    using Sizes = krel::GitResult<std::shared_ptr<const UnknownBinaryDiffContent>>;

    static Bytes loadBinaryDiffContent(const Diff& diff, const GitModule& gitModule, const ChangedFile& changedFile,
                                       krel::JobMonitor& monitor);
    static Sizes loadUnknownBinaryDiffContent(const Diff& diff, const GitModule& gitModule,
                                              const ChangedFile& changedFile, krel::JobMonitor& monitor);
    // From a conflicted file's combined diff text.
    static Bytes loadUnmergedBinaryDiffContent(const QString& diffString, const GitModule& gitModule,
                                               const ChangedFile& changedFile, krel::JobMonitor& monitor);
    static Sizes loadUnmergedUnknownBinaryDiffContent(const QString& diffString, const GitModule& gitModule,
                                                      const ChangedFile& changedFile, krel::JobMonitor& monitor);
};

} // namespace krel
