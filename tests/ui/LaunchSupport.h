#pragma once

// The built application on a private session bus, started as a user starts it.

#include "support/TestRepo.h"
#include "ui/UiApplication.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <memory>

#include <csignal>
#include <sys/types.h>

namespace krel::test {

// The project's version as the build was configured with it.
inline QString builtVersion()
{
    QFile cache(QStringLiteral(KREL_BINARY_DIR "/CMakeCache.txt"));
    EXPECT_TRUE(cache.open(QIODevice::ReadOnly));
    const QByteArray key = "CMAKE_PROJECT_VERSION:STATIC=";
    for (const QByteArray& line : cache.readAll().split('\n'))
        if (line.startsWith(key))
            return QString::fromUtf8(line.mid(key.size()));
    return {};
}

// The built application on a session bus of its own, with its own settings and support folder.
class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uiApplication();
        isolateGitEnvironment();
        bus_.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(bus_.waitForStarted(10000));
        ASSERT_TRUE(waitFor([this] { return bus_.canReadLine() || (bus_.waitForReadyRead(50), bus_.canReadLine()); },
                            10000));
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(bus_.readLine()).trimmed());
        for (const char* name : {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"})
            environment_.insert(QString::fromLatin1(name), QString::fromStdString(home_.file(name)));
        environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The application asks the avatar services for authors' pictures: not from tests.
        writeFile(home_.file("XDG_CONFIG_HOME") + "/Vastrimond/Krel.ini",
                  "[General]\ndisableExternalAvatarService=true\n");
    }
    void TearDown() override
    {
        for (auto& process : launched_) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
        }
        for (const qint64 pid : detached_)
            ::kill(pid_t(pid), SIGKILL);
        QDBusConnection::disconnectFromBus(QStringLiteral("launch-test"));
        bus_.kill();
        bus_.waitForFinished(10000);
    }

    // Starts krel (or a program that becomes krel) in `workingDirectory` and keeps its output.
    QProcess* launch(const QStringList& arguments, const QString& workingDirectory,
                     const QString& program = QStringLiteral(KREL_EXECUTABLE))
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment_);
        process->setWorkingDirectory(workingDirectory);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(program, arguments);
        EXPECT_TRUE(process->waitForStarted(10000));
        launched_.push_back(std::move(process));
        return launched_.back().get();
    }
    // A later launch: it must hand over and end with 0.
    void launchAgain(const QStringList& arguments, const QString& workingDirectory)
    {
        QProcess* later = launch(arguments, workingDirectory);
        ASSERT_TRUE(later->waitForFinished(20000));
        EXPECT_EQ(later->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(later->exitCode(), 0) << later->readAll().toStdString();
    }
    // Output of the first instance so far, read without blocking the caller's event loop.
    QString output(QProcess* process)
    {
        output_ += QString::fromUtf8(process->readAll());
        return output_;
    }
    bool waitForOutput(QProcess* process, const QString& text)
    {
        return waitFor([&] {
            process->waitForReadyRead(20);
            return output(process).contains(text);
        }, 30000);
    }
    // Quits it as a logout does and returns the repository tabs the saved session lists.
    QStringList quitAndReadSessionTabs(QProcess* process)
    {
        process->terminate();
        EXPECT_TRUE(process->waitForFinished(20000));
        output(process);
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0) << output_.toStdString();
        return sessionTabs();
    }
    // The instance that owns the application's name on this test's bus, which the test did not
    // start itself; 0 for none. It is killed at the end of the test.
    qint64 owningInstance()
    {
        QDBusConnection bus = QDBusConnection::connectToBus(environment_.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")),
                                                            QStringLiteral("launch-test"));
        const QDBusReply<uint> pid = bus.interface()->servicePid(QStringLiteral("com.Vastrimond.Krel"));
        if (!pid.isValid())
            return 0;
        detached_.push_back(pid.value());
        return pid.value();
    }
    // Quits an instance the test did not start as a logout does; the repository tabs of its session.
    QStringList quitAndReadSessionTabs(qint64 pid)
    {
        ::kill(pid_t(pid), SIGTERM);
        // Not our child: once it ended it is gone or a zombie for its new parent to reap.
        EXPECT_TRUE(waitFor([pid] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
        }, 20000));
        return sessionTabs();
    }
    QString logText() const
    {
        QFile file(QString::fromStdString(home_.file("XDG_STATE_HOME/com.Vastrimond.Krel/Logs/Krel.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    bool waitForLog(const QString& text)
    {
        return waitFor([&] { return logText().contains(text); }, 30000);
    }
    QStringList sessionTabs()
    {
        QFile file(QString::fromStdString(home_.file("XDG_DATA_HOME/com.Vastrimond.Krel/session.json")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject session = QJsonDocument::fromJson(file.readAll()).object();
        QStringList tabs;
        const QJsonArray workspaces = session.value("workspaces").toArray();
        const QJsonObject active = workspaces.at(session.value("activeWorkspaceIndex").toInt()).toObject();
        for (const QJsonValue& window : active.value("windows").toArray())
            for (const QJsonValue& tab : window.toObject().value("tabs").toArray())
                tabs << tab.toString();
        return tabs;
    }
    static QString canonical(const std::string& path) { return QFileInfo(QString::fromStdString(path)).canonicalFilePath(); }
    static QString nameOf(const std::string& path) { return QFileInfo(QString::fromStdString(path)).fileName(); }

    TempDir home_;
    QProcess bus_;
    QProcessEnvironment environment_;
    std::vector<std::unique_ptr<QProcess>> launched_;
    std::vector<qint64> detached_;
    QString output_;
};

} // namespace krel::test
