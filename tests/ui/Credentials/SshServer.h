/*
 * Runs a real sshd as a child process for as long as the object lives. The constructor writes the
 * key and the configuration, starts the server and returns once the port answers or the wait runs
 * out, so port() can be used right after it; the destructor stops the server.
 */
#pragma once

// sshd on 127.0.0.1 with a host key, a configuration and a port of the test's own, letting in
// the keys of an authorized_keys text.

#include "support/GitServers.h"
#include "support/Processes.h"
#include "support/TestRepo.h"
#include "support/WaitFor.h"

#include <QProcess>

#include <filesystem>

#include <gtest/gtest.h>

namespace krel::test {

class SshServer {
public:
    SshServer(const TempDir& dir, const std::string& authorizedKeys) : port_(freePort())
    {
        // sshd wants this directory for its privilege separation; one that already exists is fine.
        std::filesystem::create_directories("/run/sshd");
        runProgram({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", dir.file("host_key")}, dir.path());
        writeFile(dir.file("authorized_keys"), authorizedKeys);
        // StrictModes is off because sshd would otherwise judge the owner and modes of the
        // directories above authorized_keys.
        writeFile(dir.file("sshd_config"), "Port " + std::to_string(port_) + "\nListenAddress 127.0.0.1\nHostKey " +
                                               dir.file("host_key") + "\nAuthorizedKeysFile " + dir.file("authorized_keys") +
                                               "\nPidFile none\nStrictModes no\nUsePAM no\nPasswordAuthentication no\n"
                                               "KbdInteractiveAuthentication no\nPubkeyAuthentication yes\n");
        // With -D sshd stays in the foreground, so process_ is the server itself and terminate()
        // reaches it. With -e its log goes to stderr, which the failure message below prints.
        process_.start(QStringLiteral("/usr/sbin/sshd"), {"-D", "-e", "-f", QString::fromStdString(dir.file("sshd_config"))});
        EXPECT_TRUE(process_.waitForStarted(10000));
        // A started process need not be listening yet. Bash's /dev/tcp opens a connection and
        // exits with 0 only once the port accepts it.
        EXPECT_TRUE(waitFor([this] {
            return runProgram({"bash", "-c", "exec 3<>/dev/tcp/127.0.0.1/" + std::to_string(port_)}, "/").exitCode == 0;
        }, std::chrono::seconds(15))) << process_.readAllStandardError().toStdString();
    }
    ~SshServer()
    {
        process_.terminate();
        process_.waitForFinished(10000);
    }
    SshServer(const SshServer&) = delete;
    SshServer& operator=(const SshServer&) = delete;
    int port() const { return port_; }

private:
    int port_;
    QProcess process_;
};

} // namespace krel::test
