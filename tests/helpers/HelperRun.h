/*
 * Starts a program from the application's resources and returns its exit code and both output
 * streams as text.
 */
#pragma once

// Runs a helper program as git would, while the test's event loop keeps serving the helper's call.

#include "Runs/Environment/AppResources.h"
#include "ui/UiApplication.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace krel::test {

struct HelperResult {
    int exitCode = -1;
    QString out;
    QString err;
};

inline HelperResult runHelper(const QString& name, const QStringList& arguments, const QProcessEnvironment& environment,
                              const QString& workingDirectory = {}, int timeoutMs = 20000)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(AppResources::resourcePath(name), arguments);
    EXPECT_TRUE(process.waitForStarted(10000));
    // QProcess::waitForFinished would block this thread without running its event loop, and a
    // helper that calls back into this process would wait for an answer that cannot come.
    const bool ended = waitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    EXPECT_TRUE(ended) << name.toStdString() << " did not end";
    if (!ended) {
        process.kill();
        process.waitForFinished(5000);
    }
    HelperResult result;
    // exitCode() means nothing after a crash or a kill, so both are reported as -1, which no
    // normal exit gives.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace krel::test
