#pragma once

#include "process/command.h"
#include "utils/result.h"

#include <sys/types.h>

namespace bt::process {

// A started child, leader of its own process group, with pipes to its three streams.
class ChildProcess {
public:
    static Result<ChildProcess> start(const Command& command);

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ~ChildProcess();

    pid_t pid() const { return pid_; }
    // Each is -1 once taken; the taker owns the descriptor.
    int take_stdin() { return take(stdin_); }
    int take_stdout() { return take(stdout_); }
    int take_stderr() { return take(stderr_); }

    // Blocks until the child has ended without reaping it, so its group id cannot be reused yet.
    Status wait_for_exit();
    // Reaps the child: its exit status, or 128 + the signal number when a signal ended it.
    Result<int> reap(bool* signaled = nullptr);

private:
    ChildProcess() = default;
    static int take(int& fd);

    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    int stderr_ = -1;
};

// The system's text for an errno value.
std::string system_error(int error);

} // namespace bt::process
