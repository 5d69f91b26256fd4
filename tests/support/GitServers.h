#pragma once

// Remotes on 127.0.0.1 for tests: git's daemon, and git's HTTP backend behind a small server with
// basic authentication. Both serve the bare repositories below one folder and stop when they go.

#include "support/TestRepo.h"

#include <atomic>
#include <string>
#include <thread>

#include <sys/types.h>

namespace krel::test {

// A bare repository "project.git" holding one commit, below a folder of its own that a server can
// serve.
struct ServedProject {
    TempDir root;
    TestRepo seed;

    ServedProject();
};

// A free TCP port on 127.0.0.1 at the time of asking.
int freePort();

class GitDaemon {
public:
    // Fails the test when the daemon does not accept connections within a few seconds.
    // `accessHook`, when given, runs before each request is served (git daemon --access-hook).
    explicit GitDaemon(const std::string& basePath, const std::string& accessHook = {});
    ~GitDaemon();
    GitDaemon(const GitDaemon&) = delete;
    GitDaemon& operator=(const GitDaemon&) = delete;

    // git://127.0.0.1:<port>/<relative>
    std::string url(const std::string& relative) const;

private:
    int port_ = 0;
    pid_t pid_ = -1;
};

class HttpGitServer {
public:
    // Every request must carry `user` and `password`.
    HttpGitServer(const std::string& basePath, std::string user, std::string password);
    ~HttpGitServer();
    HttpGitServer(const HttpGitServer&) = delete;
    HttpGitServer& operator=(const HttpGitServer&) = delete;

    // http://127.0.0.1:<port>/<relative>, without credentials.
    std::string url(const std::string& relative) const;

private:
    void serve();
    void answer(int connection);

    std::string basePath_;
    std::string expectedAuthorization_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace krel::test
