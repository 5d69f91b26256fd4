#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// git run to build a benchmark's repository; true when it succeeded.
inline bool runBenchGit(const QString& dir, const QStringList& args, const QByteArray& input = {})
{
    QProcess process;
    process.setWorkingDirectory(dir);
    process.start(QStringLiteral("git"), args);
    process.write(input);
    process.closeWriteChannel();
    return process.waitForFinished(-1) && process.exitCode() == 0;
}
