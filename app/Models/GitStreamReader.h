#pragma once

#include "Models/ChildProcess.h"
#include "Models/GitResponseError.h"
#include "Models/StreamLineReader.h"

#include <memory>
#include <optional>

namespace krel {

// Standard output of a running git, line by line; once the lines end, `finish()` tells whether
// git succeeded, so a failing git is never taken for complete output.
class GitStreamReader : public StreamLineReader {
public:
    GitStreamReader(std::shared_ptr<ChildProcess> child, qsizetype chunkSize);
    ~GitStreamReader() override;

    // Waits for git; its failure, or nothing when it exited with status 0.
    std::optional<GitResponseError> finish();

private:
    std::shared_ptr<ChildProcess> child_;
    std::optional<ChildProcess::Exit> exit_;
};

} // namespace krel
