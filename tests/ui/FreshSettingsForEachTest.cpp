// The cases of a suite share one process, and the suites of a run run side by side: every case
// starts from the settings a new user has, in a settings file of its process's own.

#include "platform/UserDefaults.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class FreshSettings : public ::testing::EmptyTestEventListener {
public:
    FreshSettings()
    {
        // Only below a folder the run made for its tests, never a user's own.
        const QByteArray runConfig = qgetenv("XDG_CONFIG_HOME");
        if (runConfig.isEmpty() || qEnvironmentVariableIsEmpty("KREL_TEST_FIXTURES"))
            return;
        const QString own = QString::fromLocal8Bit(runConfig) + QStringLiteral("/process-%1").arg(::getpid());
        QDir().mkpath(own);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(own));
        isolated_ = true;
    }

    // Every store of the same file in this process sees the clearing at once; views still open
    // from an earlier case hear of it as of any change.
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (!isolated_)
            return;
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vastrimond"), QStringLiteral("Krel"));
        const QStringList keys = settings.allKeys();
        settings.clear();
        for (const QString& key : keys)
            emit krel::UserDefaults::standard().valueChanged(key);
    }

private:
    bool isolated_ = false;
};

const bool freshSettings = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings);
    return true;
}();

} // namespace
