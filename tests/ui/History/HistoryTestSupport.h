#pragma once

// Blame and history windows opened through their commands on real tabs.

#include "ui/RepositoryTab/TabTestSupport.h"

#include "Jobs/JobQueue.h"
#include "support/ShaText.h"

#include <QPointer>

namespace krel::test {

class HistoryWindowTest : public TabTest {
protected:
    void TearDown() override
    {
        for (const QPointer<QWidget>& window : opened)
            delete window.data();
        TabTest::TearDown();
    }

    // The window a command just opened, as its class; closed at the test's end.
    template <class Window>
    Window* lastWindow()
    {
        Window* window = waitForNewWindow<Window>(opened);
        if (window)
            opened.push_back(window);
        return window;
    }

    // Waits until the queue runs no job and what its jobs posted has been handled.
    static bool waitForQueue(const std::shared_ptr<JobQueue>& queue)
    {
        const bool idle = waitFor([&] { return queue->runningJobCount() == 0; });
        QCoreApplication::processEvents();
        return idle;
    }

    // The ids git lists, one per line.
    static std::vector<std::string> shasOf(TestRepo& repo, const std::vector<std::string>& args)
    {
        std::vector<std::string> shas;
        for (const std::string& line : repo.lines(args))
            if (line.size() == 40)
                shas.push_back(line);
        return shas;
    }

    std::vector<QPointer<QWidget>> opened;
};

} // namespace krel::test
