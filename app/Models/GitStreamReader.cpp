#include "Models/GitStreamReader.h"

namespace krel {

GitStreamReader::GitStreamReader(std::shared_ptr<ChildProcess> child, qsizetype chunkSize)
    : StreamLineReader(child->takeStdout(), chunkSize), child_(std::move(child))
{
}

GitStreamReader::~GitStreamReader()
{
    // A reader dropped early must not leave git blocked on a full pipe.
    close();
    if (!exit_)
        (void)finish();
}

std::optional<GitResponseError> GitStreamReader::finish()
{
    if (!exit_)
        exit_ = child_->wait();
    if (exit_->status == 0)
        return std::nullopt;
    if (child_->wasInterrupted())
        return GitResponseError::of(GitResponseError::Kind::canceled);
    return GitResponseError::unknownError(exit_->status, {}, {});
}

} // namespace krel
