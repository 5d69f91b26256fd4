#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

using krel::SingleInstance;

TEST(SingleInstanceTest, ASecondLaunchActivatesTheFirstWithItsArguments)
{
    int argc = 1;
    char programName[] = "krel_platform_tests";
    char* argv[] = {programName, nullptr};
    std::optional<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app.emplace(argc, argv);
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    const QString name = QStringLiteral("com.Vastrimond.KrelTest%1").arg(QCoreApplication::applicationPid());
    SingleInstance first(name);
    ASSERT_TRUE(first.claim());
    QList<QStringList> activations;
    QObject::connect(&first, &SingleInstance::activationRequested,
                     [&](const QStringList& arguments) { activations.append(arguments); });

    // The second instance calls the first over the bus; run that call on a connection of its own.
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second"));
    ASSERT_TRUE(other.isConnected());
    QDBusMessage call = QDBusMessage::createMethodCall(name, QStringLiteral("/"), QStringLiteral("com.Vastrimond.Krel"),
                                                       QStringLiteral("activate"));
    const QStringList arguments{QStringLiteral("krel"), QStringLiteral("/home/user/project")};
    call << arguments;
    other.send(call);
    EXPECT_TRUE(QTest::qWaitFor([&] { return activations.size() == 1; }, 5000));
    EXPECT_EQ(activations.value(0), arguments);
    QDBusConnection::disconnectFromBus(QStringLiteral("second"));
}
