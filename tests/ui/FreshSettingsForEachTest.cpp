// The cases of a suite share one process, and the suites of a run run side by side: every case
// starts from the settings a new user has, in a settings file of its process's own.

#include "platform/UserDefaults.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <unistd.h>

namespace {

class FreshSettings : public ::testing::EmptyTestEventListener {
public:
    FreshSettings()
    {
        // Below the folder the run made for its tests; a suite started by hand, outside a run,
        // gets a folder of its own, so that it neither reads nor clears the user's settings.
        const QByteArray runConfig = qgetenv("XDG_CONFIG_HOME");
        QString own;
        if (!runConfig.isEmpty() && !qEnvironmentVariableIsEmpty("KREL_TEST_FIXTURES")) {
            own = QString::fromLocal8Bit(runConfig) + QStringLiteral("/process-%1").arg(::getpid());
            QDir().mkpath(own);
        } else if (handStarted_.emplace().isValid()) {
            own = handStarted_->path();
            qputenv("XDG_DATA_HOME", QFile::encodeName(own + QStringLiteral("/data")));
        } else {
            return;
        }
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
    std::optional<QTemporaryDir> handStarted_;
    bool isolated_ = false;
};

const bool freshSettings = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings);
    return true;
}();

} // namespace
