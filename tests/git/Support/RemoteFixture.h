#pragma once

#include "Git/Remotes/Remote.h"
#include "Git/Repository/GitModule.h"
#include "Jobs/JobMonitor.h"
#include "git/Support/OperationHelpers.h"
#include "support/GitServers.h"
#include "support/TestRepo.h"

#include <memory>
#include <string>

namespace krel::test {

enum class Transport { file, daemon, http };

// A bare remote "remote.git" with one commit on main, and two clones of it: "work", the
// repository under test, and "other", which changes the remote behind work's back.
struct RemoteFixture {
    TempDir root;
    std::string bare;
    TestRepo work;
    TestRepo other;

    RemoteFixture();

    // Serves the remote over `transport` for as long as the fixture lives and points work's
    // "origin" at it; over HTTP, work's own configuration holds the right credentials.
    void serveOver(Transport transport);

    std::shared_ptr<krel::GitModule> module();
    // The configured remote "origin" of work.
    std::shared_ptr<const krel::Remote> origin() const;
    // "origin" or another remote name, as the model would hand it over.
    static std::shared_ptr<const krel::Remote> remoteNamed(const QString& name);
    // Points work's "origin" at `url` and lets git answer its credentials from a store file.
    void useUrl(const std::string& url, const std::string& storedCredentials = {});
    // `git rev-parse` of a revision in the bare remote.
    std::string remoteRev(const std::string& rev);

    std::unique_ptr<GitDaemon> daemon;
    std::unique_ptr<HttpGitServer> http;
};

} // namespace krel::test
