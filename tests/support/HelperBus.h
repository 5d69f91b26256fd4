#pragma once

// The application's side of the helpers' calls, served by the test process under a bus name of
// its own, so that tests running side by side never answer each other's helpers.

#include "Credentials/HelperRequests.h"
#include "Runs/Environment/ChildEnvironment.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QProcess>

#include <memory>
#include <gtest/gtest.h>

#include <unistd.h>

namespace krel::test {

class HelperBus {
public:
    // `accounts` answer user names and passwords before the keyring.
    explicit HelperBus(HandleAskPassCommand::AccountCredentials accounts = {})
        : name_(QStringLiteral("com.Vastrimond.Krel.test%1").arg(::getpid()))
    {
        instance_ = std::make_unique<SingleInstance>(name_);
        EXPECT_EQ(instance_->claim(QDir::currentPath(), {}, {}), SingleInstance::Claim::owned);
        serveHelperRequests(*instance_, std::move(accounts));
    }

    const QString& name() const { return name_; }
    // The application goes away: its name loses its owner.
    void stop() { instance_.reset(); }

    // What a child of this instance finds in its environment.
    QProcessEnvironment childEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KrelProcessId"), QString::number(::getpid()));
        environment.insert(QStringLiteral("KrelAskPassToken"), ChildEnvironment::askPassToken());
        environment.insert(QStringLiteral("KrelServiceName"), name());
        return environment;
    }

private:
    QString name_;
    std::unique_ptr<SingleInstance> instance_;
};

} // namespace krel::test
