#pragma once

// The application's side of the helpers' calls, served by the test process under a bus name of
// its own, so that tests running side by side never answer each other's helpers.

#include "Credentials/HelperRequests.h"
#include "Models/ChildEnvironment.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

#include <unistd.h>

namespace krel::test {

class HelperBus {
public:
    HelperBus() : instance_(QStringLiteral("com.Vastrimond.Krel.test%1").arg(::getpid()))
    {
        EXPECT_EQ(instance_.claim(QDir::currentPath(), {}), SingleInstance::Claim::owned);
        serveHelperRequests(instance_);
    }

    SingleInstance& instance() { return instance_; }
    const QString& name() const { return instance_.serviceName(); }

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
    SingleInstance instance_;
};

} // namespace krel::test
