/*
 * Assembles the variables set for child processes and finds the PATH they run with.
 * taskEnvironment() and shellEnvironment() share the askpass and instance wiring, but only the
 * former fixes the language, puts the bundled tools on PATH and accepts extra pairs. envPath()
 * chooses between our own PATH, that PATH behind fixed directories, and the one the user's login
 * shell prints, with our own as the fallback. The askpass token and the service name are held once
 * per process, so the children and the code that answers them can agree on both.
 */
#include "Runs/Environment/AppResources.h"
#include "Runs/Environment/ChildEnvironment.h"
#include "Runs/Process/ChildProcess.h"
#include "Runs/Process/OutputText.h"
#include "platform/Log.h"
#include "platform/StringHelper.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>

#include <unistd.h>

namespace krel {

namespace {

QString processId() { return QString::number(::getpid()); }

// The bundled directories come first, so a lookup through PATH finds their programs before any the
// user installed.
QString toolPath(EnvPathMode mode)
{
    return AppResources::gitLfsDirectoryPath() + ':' + AppResources::gitFlowDirectoryPath() + ':' +
           ChildEnvironment::envPath(mode);
}

// Askpass wiring common to every child; DISPLAY is left alone so that pinentry can show.
void addAskPass(EnvPairs& env)
{
    env.append({QStringLiteral("SSH_ASKPASS"), AppResources::askPassHelperPath()});
    // With this value ssh asks through the helper even when it has a terminal.
    env.append({QStringLiteral("SSH_ASKPASS_REQUIRE"), QStringLiteral("force")});
    env.append({QStringLiteral("GIT_ASKPASS"), AppResources::askPassHelperPath()});
    env.append({QStringLiteral("KrelAskPassToken"), ChildEnvironment::askPassToken()});
    env.append({QStringLiteral("KrelServiceName"), ChildEnvironment::serviceName()});
}

// Returned by reference so that the getter and the setter share one string. Nothing locks it, so
// the name must be set before other threads read it.
QString& serviceNameStore()
{
    static QString name = QStringLiteral("com.Vastrimond.Krel");
    return name;
}

// The instance's libexec directory, and our process id for the askpass helper.
void addInstance(EnvPairs& env, const GitInstance& instance)
{
    // Without a directory the variable is not added, and git keeps its built-in or inherited one.
    if (const auto execPath = instance.gitExecPath())
        env.append({QStringLiteral("GIT_EXEC_PATH"), *execPath});
    env.append({QStringLiteral("KrelProcessId"), processId()});
}

} // namespace

QString ChildEnvironment::newToken()
{
    QString hex;
    // Padding keeps the length fixed: 0xab becomes fourteen zeros and "ab", and four such numbers
    // always give 64 characters.
    for (int i = 0; i < 4; ++i)
        hex += QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0');
    return hex;
}

QString ChildEnvironment::askPassToken()
{
    static const QString token = newToken();
    return token;
}

QString ChildEnvironment::serviceName() { return serviceNameStore(); }

// Set once at start, before any child runs.
void ChildEnvironment::setServiceName(const QString& name) { serviceNameStore() = name; }

QString ChildEnvironment::sshCommand(const QStringList& sshKeys)
{
    QString command;
    command.reserve(1024);
    command += QLatin1String("ssh ");
    for (const QString& key : sshKeys)
        command += "-i " + StringHelper::shellQuoted(key) + ' ';
    // Naming a file with -F makes ssh skip both the user's and the system's configuration, so host
    // aliases and keys set there do not apply.
    command += QLatin1String("-F '/dev/null'");
    return command;
}

EnvPairs ChildEnvironment::taskEnvironment(const GitInstance& instance, EnvPathMode mode, const EnvPairs& env,
                                          const QStringList& sshKeys)
{
    // Krel decides by git's words, so they are English whatever the user set: LC_ALL, LC_MESSAGES
    // and LANGUAGE outrank LANG, and an empty value counts as unset for the C library and gettext.
    EnvPairs result{{QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8")},
                    {QStringLiteral("LC_ALL"), QString()},
                    {QStringLiteral("LC_MESSAGES"), QString()},
                    {QStringLiteral("LANGUAGE"), QString()}};
    addAskPass(result);
    // With no keys this adds nothing, so the ssh configuration that sshCommand() would shut out
    // stays in use.
    if (!sshKeys.isEmpty())
        result.append({QStringLiteral("GIT_SSH_COMMAND"), sshCommand(sshKeys)});
    result.append({QStringLiteral("PATH"), toolPath(mode)});
    addInstance(result, instance);
    result.append(env);
    return result;
}

EnvPairs ChildEnvironment::shellEnvironment(const GitInstance& instance, EnvPathMode mode)
{
    EnvPairs result;
    addAskPass(result);
    result.append({QStringLiteral("PATH"), envPath(mode)});
    addInstance(result, instance);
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
    // Shells such as zsh read some start-up files only when interactive, so -i picks up a PATH set
    // there. The test looks at the end of the path, so /usr/local/bin/bash counts as bash too.
    const QStringList args = shell.endsWith(QLatin1String("bash"))
                                 ? QStringList{"--login", "-c", "printenv PATH"}
                                 : QStringList{"-i", "--login", "-c", "printenv PATH"};
    // Waits for the shell to finish, start-up files included. The answer is not cached, so each
    // call pays that time again.
    const auto ended = ChildProcess(BtProcess::Command{shell, std::nullopt, args, {}, std::nullopt}, nullptr, nullptr).run();
    QString result;
    if (!ended.ok() || ended.value().status != 0) {
        logError("Failed to read ENV PATH from " + shell + ": " +
                 (ended.ok() ? OutputText::stderrText(ended.value().err) : ended.error().description()));
        result = parentEnvPath();
    } else {
        result = *OutputText::decode(ended.value().out);
        // printenv ends its output with a newline, which would otherwise become part of the last
        // directory's name.
        if (result.endsWith('\n'))
            result.chop(1);
    }
    if (stopwatch.elapsed() >= 100)
        logWarning("get PATH of " + shell + " took " + QString::number(stopwatch.elapsed()) + " ms");
    return result;
}

} // namespace krel
