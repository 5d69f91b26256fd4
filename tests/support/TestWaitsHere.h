#pragma once

// Marks a test's own synchronous work on the GUI thread (running the git layer to prepare or
// check a repository), so that the interface tests' check of GUI-thread waits leaves it out: the
// test waits there, not the window. Product code a test drives from inside it is left out too,
// so keep the scope to the test's own call.

namespace krel::test {

class TestWaitsHere {
public:
    TestWaitsHere() { ++depth(); }
    ~TestWaitsHere() { --depth(); }
    TestWaitsHere(const TestWaitsHere&) = delete;
    TestWaitsHere& operator=(const TestWaitsHere&) = delete;

    static bool active() { return depth() > 0; }

private:
    // Only the GUI thread's waits are checked; each thread keeps its own count.
    static int& depth()
    {
        thread_local int value = 0;
        return value;
    }
};

// `work()` run as the test's own wait.
template<typename Work>
decltype(auto) testWaitsFor(Work&& work)
{
    const TestWaitsHere scope;
    return work();
}

} // namespace krel::test
