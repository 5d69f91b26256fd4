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

void printHelp()
{
    const char* const lines[] = {
        "usage: krel [<options>] <command> [<args>]",
        "\nThese are common Krel commands:",
        "    krel open\t\topen current repository in Krel",
        "    krel \t\tsame as 'krel open'\n",
        "    krel status\t\topen current repository in Krel and show the Commit view",
        "    krel commit\t\tsame as 'krel status'",
        "    krel log\t\topen current repository in Krel and show the revision list view",
        "    krel log [-- path]\topen current repository in Krel and show file history",
        "\n    krel -h, --help\tshow this help",
        "    krel --version\tshow the version of Krel",
        "\nOptions:",
        "    --git-dir=/path/to/repository \t run command from a different directory",
        "    -C /path/to/repository \t\t same as '--git-dir'",
    };
    printLine(QStringLiteral("Krel Command Line Tools %1.").arg(QStringLiteral(KREL_VERSION)));
    for (const char* line : lines)
        printLine(QString::fromLatin1(line));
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
    bool verbose = false;
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--version")) {
            printLine(QStringLiteral(KREL_VERSION));
            return 0;
        }
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            printHelp();
            return 0;
        }
        if (argument == QLatin1String("--verbose"))
            verbose = true;
    }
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
