#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace bt::process {

// Both ends of a close-on-exec pipe, closed with the owner.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() = default;
    Pipe(const Pipe&) = delete;
    ~Pipe()
    {
        if (read >= 0)
            ::close(read);
        close_write();
    }
    bool open()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        read = fds[0];
        write = fds[1];
        return true;
    }
    void close_write()
    {
        if (write >= 0)
            ::close(write);
        write = -1;
    }
};

} // namespace bt::process
