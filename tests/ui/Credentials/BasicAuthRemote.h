#pragma once

// A work repository whose "origin" is git's HTTP backend behind basic authentication, and a
// fetch from it run as a job while the test answers each credential sheet that shows.

#include "Credentials/AskPassController.h"
#include "Jobs/JobQueue.h"
#include "Runs/GitRequest.h"
#include "support/GitServers.h"
#include "support/TestRepo.h"
#include "ui/UiApplication.h"

#include <QApplication>

#include <atomic>
#include <functional>
#include <memory>

namespace krel::test {

class BasicAuthRemote {
protected:
    struct Fetch {
        bool ok = false;
        QString output; // the job's
    };

    // After the test's git environment is isolated.
    void setUpRemote(const std::string& user, const std::string& password)
    {
        TestRepo seed;
        seed.commitFile("a.txt", "one\n", "first");
        runProgram({"git", "init", "-q", "--bare", "-b", "main", served_.file("remote.git")}, {});
        seed.git({"push", "-q", served_.file("remote.git"), "HEAD:refs/heads/main"});
        server_ = std::make_unique<HttpGitServer>(served_.path(), user, password);
        work_.commitFile("w.txt", "w\n", "work");
        work_.git({"remote", "add", "origin", server_->url("remote.git")});
    }

    // Runs the fetch (or another git command) as a job; `answer` is called for each sheet that
    // shows meanwhile.
    Fetch fetch(const std::function<void(AskPassController*)>& answer, const EnvPairs& env = {},
                const QStringList& command = {QStringLiteral("fetch"), QStringLiteral("origin")})
    {
        auto queue = JobQueue::create();
        auto done = std::make_shared<std::atomic<bool>>(false);
        auto ok = std::make_shared<std::atomic<bool>>(false);
        GitRequest request;
        request.currentDir = QString::fromStdString(work_.path());
        request.command = command;
        request.env = env;
        auto job = std::make_shared<Job>(command.front(), Job::logged, [=](const std::shared_ptr<JobMonitor>& monitor) {
            *ok = request.run({.monitor = monitor, .silent = true}).ok();
            *done = true;
        });
        queue->schedule(job);
        EXPECT_TRUE(waitFor([&] {
            for (auto* sheet : QApplication::allWidgets()) {
                // A new sheet may take the address of one answered before: mark the sheet itself.
                if (auto* askPass = qobject_cast<AskPassController*>(sheet);
                    askPass && askPass->isVisible() && !askPass->property("answered").toBool()) {
                    askPass->setProperty("answered", true);
                    answer(askPass);
                }
            }
            return done->load();
        }, 60000)) << job->monitor()->output().toStdString();
        return {*ok, job->monitor()->output()};
    }

    TempDir served_;
    std::unique_ptr<HttpGitServer> server_;
    TestRepo work_;
};

} // namespace krel::test
