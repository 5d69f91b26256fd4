#pragma once

#include <chrono>

namespace krel {

// The children this process started, each the leader of its own process group (git with its
// hooks, ssh, editors it waits for), found through /proc so that none is missed, whichever
// runner started it.
class ChildProcessGroups {
public:
    // Sends `signal` to the group of every child still running.
    static void signalAll(int signal);
    // Whether signalAll has run, as it does when the program ends: a child that failed since was
    // most likely ended by it rather than by a fault of its own.
    static bool signalledAll();
    // Whether every child ended within `timeout`.
    static bool waitUntilNoneRun(std::chrono::milliseconds timeout);
};

} // namespace krel
