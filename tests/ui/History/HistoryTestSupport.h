#pragma once

// Blame and history windows opened through their commands on real tabs.

#include "ui/RepositoryTab/TabTestSupport.h"

#include "Commands/CommandViews.h"
#include "History/HistoryWindows.h"
#include "Jobs/JobQueue.h"
#include "support/ShaText.h"

#include <QPointer>

namespace krel::test {

class HistoryWindowTest : public TabTest {
protected:
    void SetUp() override
    {
        TabTest::SetUp();
        installHistoryWindows();
        const auto blame = CommandViews::blame;
        CommandViews::blame = [this, blame](const BlameWindowInput& input) {
            QWidget* window = blame(input);
            opened.push_back(window);
            return window;
        };
        const auto history = CommandViews::fileHistory;
        CommandViews::fileHistory = [this, history](const FileHistoryWindowInput& input) {
            QWidget* window = history(input);
            opened.push_back(window);
            return window;
        };
    }
    void TearDown() override
    {
        for (const QPointer<QWidget>& window : opened)
            delete window.data();
        CommandViews::blame = {};
        CommandViews::fileHistory = {};
        TabTest::TearDown();
    }

    // The last window a command opened, as its class.
    template <class Window>
    Window* lastWindow()
    {
        waitFor([&] { return !opened.empty(); });
        return opened.empty() ? nullptr : qobject_cast<Window*>(opened.back().data());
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
