#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

using krel::SingleInstance;

TEST(SingleInstanceTest, ASecondLaunchHandsItsWorkingDirectoryAndArgumentsToTheFirst)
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
    ASSERT_EQ(first.claim(QStringLiteral("/"), {}, {}), SingleInstance::Claim::owned);
    QList<QStringList> requests;
    QObject::connect(&first, &SingleInstance::openRequested,
                     [&](const QString& workingDirectory, const QStringList& arguments, const QByteArray& startupId) {
                         requests.append(QStringList{workingDirectory} + arguments << QString::fromUtf8(startupId));
                     });

    // The second instance calls the first over the bus; run that call on a connection of its own.
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second"));
    ASSERT_TRUE(other.isConnected());
    QDBusMessage call = QDBusMessage::createMethodCall(name, QStringLiteral("/"), QStringLiteral("com.Vastrimond.Krel"),
                                                       QStringLiteral("openRequest"));
    const QStringList arguments{QStringLiteral("krel"), QStringLiteral("../project")};
    call << QStringLiteral("/home/user/src") << arguments << QStringLiteral("launcher-42_TIME99");
    other.send(call);
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests.size() == 1; }, 60000));
    EXPECT_EQ(requests.value(0),
              QStringList{QStringLiteral("/home/user/src")} + arguments << QStringLiteral("launcher-42_TIME99"));
    QDBusConnection::disconnectFromBus(QStringLiteral("second"));
}
