// The shell command "krel": asks the running application to open the repository of the current
// directory, or starts the application apart from the shell with the same request when none
// answers.

#include "DetachedLaunch.h"
#include "common/ApplicationCall.h"
#include "Window/Launch/CliCommand.h"
#include "Window/Launch/LaunchArguments.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

// The instance answers once the repository is open; one that hangs must not hang the shell.
constexpr int answerTimeoutMs = 10000;
const QString workingDirectorySeparator = QStringLiteral("#!_sep_w!#");
const QString argumentSeparator = QStringLiteral("#!_sep_!#");

void printLine(const QString& text)
{
    std::fputs((text.toLocal8Bit() + '\n').constData(), stdout);
    std::fflush(stdout);
}

bool holdsSeparator(const QString& text)
{
    return text.contains(workingDirectorySeparator) || text.contains(argumentSeparator);
}

// Krel lies beside this program, installed (in libexec/krel) as in the build tree.
QString applicationPath()
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/krel");
    return QFileInfo(path).isExecutable() ? path : QString();
}

int launchApplication(const QString& request, bool verbose)
{
    const QString path = applicationPath();
    if (path.isEmpty()) {
        krel::helpers::printError(QStringLiteral("Could not find Krel beside this program."));
        return 1;
    }
    if (verbose)
        printLine(QStringLiteral("Found Krel instance: '") + path + u'\'');
    return krel::helpers::launchDetached(path, request, verbose);
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (const auto answer = krel::CliCommand::terminalAnswer(arguments.mid(1), QStringLiteral(KREL_VERSION))) {
        std::fputs(answer->toLocal8Bit().constData(), stdout);
        return 0;
    }
    const bool verbose = arguments.contains(QLatin1String("--verbose"));
    // Nothing starts for what is not understood: the shell gets the usage and status 2.
    if (const auto problem = krel::CliCommand::misunderstood(arguments.mid(1))) {
        krel::helpers::printError(QStringLiteral("krel: ") + *problem + QStringLiteral("\nSee 'krel --help'."));
        return 2;
    }
    QCoreApplication application(argc, argv);
    const QString workingDirectory = QDir::currentPath();
    // The request has no escapes: a separator inside a piece would split it somewhere else.
    const QStringList pieces = QStringList(arguments) << workingDirectory;
    for (const QString& piece : pieces) {
        if (holdsSeparator(piece)) {
            krel::helpers::printError(QStringLiteral("krel: cannot pass '") + piece +
                                      QStringLiteral("': it holds a separator of the request"));
            return 2;
        }
    }
    const QStringList params = arguments.mid(1);
    // A link, such as one of the scheme the desktop entry declares, is the application's to take
    // as it would from the desktop.
    for (const QString& param : params)
        if (krel::LaunchArguments::isLink(param))
            return launchApplication(param, verbose);
    // A folder that is not there is told here, in the terminal, and no window is troubled with it.
    const QString folder = QDir::cleanPath(
        krel::CliCommand::resolveWorkingDirectory(params, workingDirectory, krel::CliCommand::parseCommandType(params).type));
    if (!QFileInfo(folder).isDir()) {
        krel::helpers::printError(QStringLiteral("krel: no such folder: ") + folder);
        return 1;
    }
    if (verbose)
        printLine(QStringLiteral("Krel CLI " KREL_VERSION));
    const QString request = workingDirectory + workingDirectorySeparator + arguments.join(argumentSeparator);
    if (verbose)
        printLine(QStringLiteral("Sending notification to running Krel instance"));
    const auto reply = krel::helpers::callApplication(QStringLiteral("krelApi_Request"), {request}, answerTimeoutMs);
    if (reply && !reply->isEmpty()) {
        if (verbose)
            printLine(QStringLiteral("Response received."));
        const QString answer = reply->first().toString();
        if (answer == QLatin1String("handled")) {
            if (verbose)
                printLine(QStringLiteral("Request successfully handled."));
            return 0;
        }
        krel::helpers::printError(QStringLiteral("krel: ") + answer);
        return 1;
    }
    if (verbose)
        printLine(QStringLiteral("Didn't receive a response. Starting a new Krel instance"));
    return launchApplication(request, verbose);
}
