/*
 * Sets up a bare remote with one commit and two separate clones of it, one to work in and one to
 * act as another user. The remote can then be served by file, daemon or HTTP, which changes only
 * the URL and credentials of the first clone.
 */
#include "git/Support/RemoteFixture.h"

#include "git/Support/QueryHelpers.h"

namespace krel::test {

namespace {

TestRepo cloneOf(const std::string& bare, const std::string& path)
{
    const RunResult cloned = runProgram({"git", "clone", "-q", "file://" + bare, path}, {});
    EXPECT_EQ(cloned.exitCode, 0) << cloned.err;
    return TestRepo::at(path);
}

std::string seededBare(const TempDir& root)
{
    // Comes before the first git command, so that the seed repository and the clones are made in
    // the isolated environment.
    isolateGitEnvironment();
    const std::string bare = root.file("remote.git");
    TestRepo seed;
    seed.commitFile("a.txt", "one\n", "first");
    runProgram({"git", "init", "-q", "--bare", "-b", "main", bare}, {});
    seed.git({"push", "-q", bare, "HEAD:refs/heads/main"});
    return bare;
}

} // namespace

// Members are initialised in the order of their declaration, so root has to come before bare, and
// bare before both clones.
RemoteFixture::RemoteFixture()
    : bare(seededBare(root))
    , work(cloneOf(bare, root.file("work")))
    , other(cloneOf(bare, root.file("other")))
{
}

std::shared_ptr<krel::GitModule> RemoteFixture::module() { return moduleOf(work); }

std::shared_ptr<const krel::Remote> RemoteFixture::origin() const { return remoteNamed(QStringLiteral("origin")); }

std::shared_ptr<const krel::Remote> RemoteFixture::remoteNamed(const QString& name)
{
    return std::make_shared<krel::Remote>(name, RepositoryUrl(QString()), false, std::nullopt);
}

void RemoteFixture::serveOver(Transport transport)
{
    switch (transport) {
    case Transport::file:
        useUrl("file://" + bare);
        break;
    case Transport::daemon:
        // The server is kept in a member so that it outlives this call; it serves the root folder,
        // which is why the URL names remote.git below it.
        daemon = std::make_unique<GitDaemon>(root.path());
        useUrl(daemon->url("remote.git"));
        break;
    case Transport::http: {
        http = std::make_unique<HttpGitServer>(root.path(), "tester", "s3cret");
        const std::string host = http->url("").substr(7); // "127.0.0.1:<port>/"
        useUrl(http->url("remote.git"), "http://tester:s3cret@" + host.substr(0, host.size() - 1));
        break;
    }
    }
}

void RemoteFixture::useUrl(const std::string& url, const std::string& storedCredentials)
{
    work.git({"remote", "set-url", "origin", url});
    if (storedCredentials.empty())
        return;
    // git's store helper reads one URL with credentials per line, so it can answer for the HTTP
    // server without a prompt.
    const std::string store = root.file("credentials");
    writeFile(store, storedCredentials + "\n");
    work.git({"config", "credential.helper", "store --file=" + store});
}

std::string RemoteFixture::remoteRev(const std::string& rev) { return gitRevParse(bare, rev); }

} // namespace krel::test
