/*
 * Builds the variables that child processes start with, as whole environments or as pairs to lay
 * over our own. Each builder wires the askpass helper, its token and our process id, adds the git
 * exec path when the instance has one, and takes PATH from envPath(), which reads our own PATH or
 * asks the user's login shell. taskEnvironment and coreEnvironment put the bundled tool
 * directories in front of that PATH; shellEnvironment leaves them out.
 */
#include "Models/ChildEnvironment.h"
#include "Models/AppResources.h"
#include "Models/OutputText.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <unistd.h>

namespace krel {

namespace {

QString processId() { return QString::number(::getpid()); }

QString toolPath(EnvPathMode mode)
{
    // Earlier entries win a PATH lookup, so the bundled tools hide installed ones of the same
    // name.
    return AppResources::gitLfsDirectoryPath() + ':' + AppResources::gitFlowDirectoryPath() + ':' +
           ChildEnvironment::envPath(mode);
}

QString shellQuoted(const QString& text)
{
    QString quoted = text;
    // Inside single quotes the shell has no escape, so a quote closes the string, adds an escaped
    // one and reopens it: it's becomes 'it'\''s'.
    quoted.replace('\'', QLatin1String("'\\''"));
    return '\'' + quoted + '\'';
}

// Askpass wiring common to every child; DISPLAY is left alone so that pinentry can show.
void addAskPass(QProcessEnvironment& env)
{
    env.insert(QStringLiteral("SSH_ASKPASS"), AppResources::askPassHelperPath());
    env.insert(QStringLiteral("SSH_ASKPASS_REQUIRE"), QStringLiteral("force"));
    env.insert(QStringLiteral("GIT_ASKPASS"), AppResources::askPassHelperPath());
    env.insert(QStringLiteral("KrelAskPassToken"), ChildEnvironment::askPassToken());
}

} // namespace

QString ChildEnvironment::askPassToken()
{
    // Made on first use and kept, so children started at different times get the same token.
    static const QString token = [] {
        QString hex;
        // Four 64-bit numbers make 64 hex digits; the padding keeps leading zeros, so the length
        // never varies.
        for (int i = 0; i < 4; ++i)
            hex += QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0');
        return hex;
    }();
    return token;
}

QString ChildEnvironment::sshCommand(const QStringList& sshKeys)
{
    QString command;
    command.reserve(1024);
    command += QLatin1String("ssh ");
    for (const QString& key : sshKeys)
        command += "-i " + shellQuoted(key) + ' ';
    // With /dev/null as its configuration ssh reads neither the user's nor the system's file, so
    // the listed keys are not joined by configured ones.
    command += QLatin1String("-F '/dev/null'");
    return command;
}

QProcessEnvironment ChildEnvironment::taskEnvironment(const GitInstance& instance, EnvPathMode mode,
                                                      const EnvPairs& env, const QStringList& sshKeys)
{
    QProcessEnvironment result = QProcessEnvironment::systemEnvironment();
    result.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    addAskPass(result);
    // Without keys an inherited GIT_SSH_COMMAND stays in force.
    if (!sshKeys.isEmpty())
        result.insert(QStringLiteral("GIT_SSH_COMMAND"), sshCommand(sshKeys));
    result.insert(QStringLiteral("PATH"), toolPath(mode));
    if (const auto execPath = instance.gitExecPath())
        result.insert(QStringLiteral("GIT_EXEC_PATH"), *execPath);
    result.insert(QStringLiteral("KrelProcessId"), processId());
    // The caller's pairs come last and replace anything set above, PATH included.
    for (const auto& [name, value] : env)
        result.insert(name, value);
    return result;
}

EnvPairs ChildEnvironment::coreEnvironment(const GitInstance& instance, EnvPathMode mode, const EnvPairs& env)
{
    EnvPairs pairs{
        {QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8")},
        {QStringLiteral("SSH_ASKPASS"), AppResources::askPassHelperPath()},
        {QStringLiteral("SSH_ASKPASS_REQUIRE"), QStringLiteral("force")},
        {QStringLiteral("GIT_ASKPASS"), AppResources::askPassHelperPath()},
        {QStringLiteral("KrelAskPassToken"), askPassToken()},
        {QStringLiteral("KrelProcessId"), processId()},
    };
    if (const auto execPath = instance.gitExecPath())
        pairs.append({QStringLiteral("GIT_EXEC_PATH"), *execPath});
    pairs.append(env);
    // Appended after the caller's pairs, unlike in taskEnvironment, where a caller's PATH replaces
    // ours.
    pairs.append({QStringLiteral("PATH"), toolPath(mode)});
    return pairs;
}

QProcessEnvironment ChildEnvironment::shellEnvironment(const GitInstance& instance, EnvPathMode mode)
{
    QProcessEnvironment result = QProcessEnvironment::systemEnvironment();
    addAskPass(result);
    result.insert(QStringLiteral("PATH"), envPath(mode));
    if (const auto execPath = instance.gitExecPath())
        result.insert(QStringLiteral("GIT_EXEC_PATH"), *execPath);
    result.insert(QStringLiteral("KrelProcessId"), processId());
    return result;
}

QString ChildEnvironment::envPath(EnvPathMode mode)
{
    switch (mode) {
    case EnvPathMode::parent:
        return parentEnvPath();
    case EnvPathMode::brewAndParent:
        return "/home/linuxbrew/.linuxbrew/bin:/usr/local/bin:" + parentEnvPath();
    case EnvPathMode::shell:
        break;
    }
    return defaultShellEnvPath();
}

QString ChildEnvironment::parentEnvPath()
{
    const QByteArray path = qgetenv("PATH");
    if (path.isNull()) {
        logError(QStringLiteral("Failed to find PATH in Krel ENV"));
        return QStringLiteral("/usr/bin:/bin");
    }
    return QString::fromLocal8Bit(path);
}

QString ChildEnvironment::defaultShellEnvPath()
{
    const QByteArray shellVar = qgetenv("SHELL");
    if (shellVar.isNull()) {
        logError(QStringLiteral("find SHELL in ENV"));
        return parentEnvPath();
    }
    const QString shell = QString::fromLocal8Bit(shellVar);
    if (!QFileInfo::exists(shell)) {
        logError("$SHELL doesn't exist at '" + shell + "'");
        return parentEnvPath();
    }
    QElapsedTimer stopwatch;
    stopwatch.start();
    QProcess process;
    // bash runs as a login shell only; other shells are also made interactive, so that PATH
    // changes in their interactive startup files count too.
    const QStringList args = shell.endsWith(QLatin1String("bash"))
                                 ? QStringList{"--login", "-c", "printenv PATH"}
                                 : QStringList{"-i", "--login", "-c", "printenv PATH"};
    // An interactive shell that tries to read input meets its end at once instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(shell, args);
    // No time limit: the caller is blocked for as long as the shell's startup files take.
    process.waitForFinished(-1);
    QString result;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        logError("Failed to read ENV PATH from " + shell + ": " +
                 OutputText::stderrText(process.readAllStandardError()));
        result = parentEnvPath();
    } else {
        result = OutputText::decode(process.readAllStandardOutput()).value_or(QString());
        // printenv ends its line with a newline, which would otherwise become part of the last
        // directory.
        if (result.endsWith('\n'))
            result.chop(1);
    }
    if (stopwatch.elapsed() >= 100)
        logWarning("get PATH of " + shell + " took " + QString::number(stopwatch.elapsed()) + " ms");
    return result;
}

} // namespace krel
