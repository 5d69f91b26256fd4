/*
 * Runs git servers on the loopback address for tests. The daemon is a child process, started on a
 * port picked beforehand and tried until it accepts connections. The HTTP server binds its own
 * port, then one thread takes connections in turn, checks the Authorization header and hands each
 * request to git http-backend as a CGI program, whose output it turns into an HTTP response. The
 * destructors end the process group or the thread, so a URL works only while its server object
 * lives.
 */
#include "support/GitServers.h"

#include "support/TestRepo.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <sstream>
#include <vector>

extern char** environ;

namespace krel::test {

namespace {

// Port and address go in network byte order. Port 0 leaves the choice of a free port to the kernel
// at bind.
sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool accepts(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(port);
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// Collects bytes in value and emits a digit for every six bits; bits is the number of pending bits
// less six, so a digit is due while it is not negative.
std::string base64(const std::string& text)
{
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    int value = 0, bits = -6;
    for (unsigned char c : text) {
        value = (value << 8) + c;
        bits += 8;
        while (bits >= 0) {
            out.push_back(digits[(value >> bits) & 0x3F]);
            bits -= 6;
        }
    }
    // Two or four bits may remain and are filled up with zeros. For "M" (77) the loop emits 77 >>
    // 2 = 19, "T", and leaves bits at -4; here (77 << 8) >> 4 gives 16 in its low six bits, "Q",
    // and padding makes it "TQ==".
    if (bits > -6)
        out.push_back(digits[((value << 8) >> (bits + 8)) & 0x3F]);
    while (out.size() % 4)
        out.push_back('=');
    return out;
}

void sendAll(int fd, const std::string& data)
{
    size_t sent = 0;
    while (sent < data.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL makes a connection
        // closed by the client an error instead of a SIGPIPE, which would end the test process.
        const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += size_t(n);
    }
}

} // namespace

// Binds port 0, reads back the number the kernel chose and gives the port up again.
int freePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

GitDaemon::GitDaemon(const std::string& basePath, const std::string& accessHook)
{
    port_ = freePort();
    std::vector<std::string> args{"git", "daemon", "--reuseaddr", "--export-all", "--enable=receive-pack",
                                  "--listen=127.0.0.1", "--port=" + std::to_string(port_),
                                  "--base-path=" + basePath};
    if (!accessHook.empty())
        args.push_back("--access-hook=" + accessHook);
    args.push_back(basePath);
    // argv points into the strings of args, so args must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group, so that the daemon's children go with it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 stands for a new group numbered like the child's pid; the destructor relies on this
    // when it signals -pid_.
    posix_spawnattr_setpgroup(&attributes, 0);
    const int rc = posix_spawnp(&pid_, "git", nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        // A failed spawn leaves the pid unspecified; -1 makes the destructor return early.
        pid_ = -1;
        ADD_FAILURE() << "git daemon did not start";
        return;
    }
    // A successful spawn does not mean that the port is open yet, and a client started too early
    // would be refused.
    if (!waitFor([this] { return accepts(port_); }, std::chrono::seconds(10)))
        ADD_FAILURE() << "git daemon does not accept connections on port " << port_;
}

GitDaemon::~GitDaemon()
{
    if (pid_ <= 0)
        return;
    // The negative pid signals the whole group; waitpid then reaps the daemon itself, so that it
    // does not stay behind as a zombie.
    kill(-pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

std::string GitDaemon::url(const std::string& relative) const
{
    return "git://127.0.0.1:" + std::to_string(port_) + "/" + relative;
}

// The header value to compare with is built once: user "u" and password "p" give "Basic dTpw".
HttpGitServer::HttpGitServer(const std::string& basePath, std::string user, std::string password)
    : basePath_(basePath), expectedAuthorization_("Basic " + base64(user + ":" + password))
{
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 16) != 0) {
        ADD_FAILURE() << "cannot listen on 127.0.0.1";
        return;
    }
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, because serve reads listener_ without a lock.
    thread_ = std::thread([this] { serve(); });
}

// The order matters: the flag ends the loop, the join waits for a request still being answered,
// and only then is the listener closed, so serve never polls a closed descriptor. There is no
// thread to join when the constructor could not listen.
HttpGitServer::~HttpGitServer()
{
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
    close(listener_);
}

std::string HttpGitServer::url(const std::string& relative) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + relative;
}

void HttpGitServer::serve()
{
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        // The timeout of 50 ms lets an idle loop notice stopping_; a blocking accept would hold up
        // the destructor.
        if (poll(&waiting, 1, 50) <= 0)
            continue;
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        answer(connection);
        close(connection);
    }
}

// One request per connection: git's client copes with "Connection: close".
void HttpGitServer::answer(int connection)
{
    std::string request;
    char buffer[65536];
    size_t headerEnd = std::string::npos;
    // One recv may end in the middle of the headers or already contain part of the body, so
    // reading goes on until the blank line, and the surplus becomes the start of body.
    while ((headerEnd = request.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        request.append(buffer, size_t(n));
    }
    std::istringstream head(request.substr(0, headerEnd));
    std::string method, target, line;
    head >> method >> target;
    // Drops the rest of the request line, so that the loop starts at the first header.
    std::getline(head, line);
    std::map<std::string, std::string> headers;
    while (std::getline(head, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        // Header names ignore case in HTTP; the lookups below use lower case.
        for (char& c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
    }
    std::string body = request.substr(headerEnd + 4);
    const size_t contentLength = headers.count("content-length") ? std::stoul(headers["content-length"]) : 0;
    while (body.size() < contentLength) {
        const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        body.append(buffer, size_t(n));
    }
    // A missing header reads as an empty string and so fails the comparison too. The 401 with its
    // challenge tells git's client to try again with credentials.
    if (headers["authorization"] != expectedAuthorization_) {
        sendAll(connection, "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"krel\"\r\n"
                            "Content-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    const size_t question = target.find('?');
    // A target "/project.git/info/refs?service=git-upload-pack" is split at the question mark into
    // PATH_INFO and QUERY_STRING; without one, the whole target is the path. REMOTE_USER marks the
    // client as authenticated, which http-backend by default requires for pushes.
    const std::map<std::string, std::string> cgi{
        {"GIT_PROJECT_ROOT", basePath_},
        {"GIT_HTTP_EXPORT_ALL", "1"},
        {"REQUEST_METHOD", method},
        {"PATH_INFO", target.substr(0, question)},
        {"QUERY_STRING", question == std::string::npos ? "" : target.substr(question + 1)},
        {"CONTENT_TYPE", headers["content-type"]},
        {"CONTENT_LENGTH", std::to_string(body.size())},
        {"HTTP_CONTENT_ENCODING", headers["content-encoding"]},
        {"HTTP_GIT_PROTOCOL", headers["git-protocol"]},
        {"REMOTE_USER", "tester"},
        {"REMOTE_ADDR", "127.0.0.1"},
    };
    const RunResult backend = runProgram({"git", "http-backend"}, basePath_, body, cgi);
    const size_t split = backend.out.find("\r\n\r\n");
    if (split == std::string::npos) {
        sendAll(connection, "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    // Keeps the line end of the last header, so that more headers can be appended directly.
    std::string cgiHeaders = backend.out.substr(0, split + 2);
    const std::string content = backend.out.substr(split + 4);
    std::string status = "200 OK";
    // CGI reports a status other than 200 as a header. "Status: 404 Not Found" moves into the
    // status line and is removed from the headers.
    if (cgiHeaders.rfind("Status: ", 0) == 0) {
        const size_t end = cgiHeaders.find("\r\n");
        status = cgiHeaders.substr(8, end - 8);
        cgiHeaders.erase(0, end + 2);
    }
    sendAll(connection, "HTTP/1.1 " + status + "\r\n" + cgiHeaders + "Content-Length: " +
                            std::to_string(content.size()) + "\r\nConnection: close\r\n\r\n" + content);
}

// The commit must come before the clone, which copies only what seed holds at that moment. A
// server needs root's path as its base path to find project.git.
ServedProject::ServedProject()
{
    seed.commitFile("a.txt", "a\n", "first");
    runProgram({"git", "clone", "-q", "--bare", seed.path(), root.file("project.git")}, root.path());
}

} // namespace krel::test
