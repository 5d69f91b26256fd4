#pragma once

// Watches every process of the machine while a credential conversation runs: the secret must
// never stand in a command line or an environment, and the askpass token only in the environment
// of this process's descendants. Also listens to the session bus's signals.

#include "support/Processes.h"

#include <QProcess>
#include <QString>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <unistd.h>

namespace krel::test {

class SecretWatch {
public:
    SecretWatch(std::string secret, std::string token) : secret_(std::move(secret)), token_(std::move(token))
    {
        signals_.start(QStringLiteral("dbus-monitor"), {QStringLiteral("--session"), QStringLiteral("type='signal'")});
        signals_.waitForStarted(10000);
        thread_ = std::thread([this] {
            while (!stop_)
                scan();
        });
    }
    ~SecretWatch() { finish(); }

    // Stops watching; the findings stay.
    void finish()
    {
        if (stop_.exchange(true))
            return;
        thread_.join();
        signals_.terminate();
        signals_.waitForFinished(10000);
        signalText_ = signals_.readAll().toStdString();
    }

    std::set<std::string> leaks() const
    {
        std::lock_guard lock(mutex_);
        return leaks_;
    }
    // Whether the token was seen at all, so that the scan is known to have looked.
    bool sawToken() const { return sawToken_; }
    bool signalsCarrySecret() const { return signalText_.find(secret_) != std::string::npos; }

private:
    static pid_t parentOf(pid_t pid)
    {
        const std::string status = procFile("/proc/" + std::to_string(pid) + "/status");
        const auto at = status.find("PPid:");
        return at == std::string::npos ? 0 : pid_t(std::stol(status.substr(at + 5)));
    }
    static bool descendsFromUs(pid_t pid)
    {
        for (int depth = 0; pid > 1 && depth < 64; ++depth) {
            if (pid == ::getpid())
                return true;
            pid = parentOf(pid);
        }
        return false;
    }
    void scan()
    {
        for (const std::filesystem::path& folder : processFolders()) {
            const std::string commandLine = procFile(folder / "cmdline");
            const std::string environment = procFile(folder / "environ");
            std::lock_guard lock(mutex_);
            if (commandLine.find(secret_) != std::string::npos)
                leaks_.insert("secret in the command line of " + folder.string());
            if (environment.find(secret_) != std::string::npos)
                leaks_.insert("secret in the environment of " + folder.string());
            if (environment.find(token_) != std::string::npos) {
                sawToken_ = true;
                const pid_t pid = pid_t(std::stol(folder.filename().string()));
                if (pid != ::getpid() && !descendsFromUs(pid) && procFile(folder / "environ") == environment)
                    leaks_.insert("token in the environment of a stranger, " + folder.string());
            }
        }
    }

    const std::string secret_;
    const std::string token_;
    QProcess signals_;
    std::string signalText_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> sawToken_{false};
    mutable std::mutex mutex_;
    std::set<std::string> leaks_;
};

} // namespace krel::test
