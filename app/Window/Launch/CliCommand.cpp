/*
 * Reads the shell launcher's arguments as plain string lists: which view is asked for, which
 * folder it concerns, whether the arguments are understood and whether the terminal can answer
 * them at once. The functions keep no state and each scans the list afresh. The command type has
 * to be parsed before the folder is resolved, because a bare word counts as a folder just for the
 * open type.
 */
#include "Window/Launch/CliCommand.h"

#include <QDir>

namespace krel {

// The first word that is neither an option nor the value of "-C", in lower case; "open" when there
// is none. It need not be a known command: for a bare folder name this returns that name, and
// parseCommandType turns it into the open type.
QString CliCommand::commandName(const QStringList& params)
{
    for (qsizetype i = 0; i < params.size(); ++i) {
        // The folder after "-C" is stepped over, or it would pass for the command: "-C /repo
        // status" gives "status", not "/repo".
        if (params[i] == QLatin1String("-C")) {
            ++i;
            continue;
        }
        if (!params[i].startsWith(u'-'))
            return params[i].toLower();
    }
    return QStringLiteral("open");
}

std::optional<QString> CliCommand::misunderstood(const QStringList& params)
{
    static const QStringList flags = {QStringLiteral("-h"), QStringLiteral("--help"), QStringLiteral("--version"),
                                      QStringLiteral("--verbose")};
    for (qsizetype i = 0; i < params.size(); ++i) {
        const QString& param = params[i];
        if (param == QLatin1String("--"))
            return std::nullopt; // a path follows, whatever it looks like
        if (param == QLatin1String("-C")) {
            // The index moves on to the value before it is compared with the size, so a trailing
            // "-C" ends here without reading past the list.
            if (++i == params.size() || params[i].isEmpty())
                return QStringLiteral("option '-C' needs a folder");
            continue;
        }
        if (param.startsWith(QLatin1String("--git-dir="))) {
            if (param.size() == QLatin1String("--git-dir=").size())
                return QStringLiteral("option '--git-dir' needs a folder");
            continue;
        }
        if (param.startsWith(u'-') && !flags.contains(param))
            return QStringLiteral("unknown option '%1'").arg(param);
    }
    return std::nullopt;
}

CliCommand CliCommand::parseCommandType(const QStringList& params)
{
    const QString name = commandName(params);
    if (name == QLatin1String("status") || name == QLatin1String("commit"))
        return {Type::status, std::nullopt};
    if (name == QLatin1String("log")) {
        const qsizetype count = params.size();
        // The file counts when "--" is the last argument but one: "log -- a.txt" gives a.txt,
        // while "log -- a.txt b.txt" gives the plain log. The size test keeps count - 2 from going
        // negative.
        if (count >= 2 && params[count - 2] == QLatin1String("--"))
            return {Type::log, params[count - 1]};
        return {Type::log, std::nullopt};
    }
    return {Type::open, std::nullopt};
}

QString CliCommand::resolveWorkingDirectory(const QStringList& params, const QString& workingDirectory, Type type)
{
    std::optional<QString> value;
    // The loop stops at the first value found, so the leftmost of several folders wins.
    for (qsizetype i = 0; i < params.size() && !value; ++i) {
        const QString& param = params[i];
        if (param.startsWith(QLatin1String("--git-dir=")))
            value = param.mid(param.indexOf(u'=') + 1);
        else if (param == QLatin1String("-C") && i + 1 < params.size())
            value = params[i + 1];
        // An option such as "--verbose" names no repository.
        else if (type == Type::open && param != QLatin1String("open") && !param.startsWith(u'-'))
            value = param == QLatin1String(".") ? workingDirectory : param;
    }
    if (!value)
        return workingDirectory;
    // With "/home/a" as working directory, "sub" becomes "/home/a/sub", and "/srv/b" stays as it
    // is.
    return value->startsWith(u'/') ? *value : QDir(workingDirectory).filePath(*value);
}

namespace {

QString helpText(const QString& version)
{
    return QStringLiteral("Krel Command Line Tools %1.\n").arg(version) +
           QStringLiteral("usage: krel [<options>] <command> [<args>]\n"
                          "\nThese are common Krel commands:\n"
                          "    krel open\t\topen current repository in Krel\n"
                          "    krel \t\tsame as 'krel open'\n\n"
                          "    krel status\t\topen current repository in Krel and show the Commit view\n"
                          "    krel commit\t\tsame as 'krel status'\n"
                          "    krel log\t\topen current repository in Krel and show the revision list view\n"
                          "    krel log [-- path]\topen current repository in Krel and show file history\n"
                          "\n    krel -h, --help\tshow this help\n"
                          "    krel --version\tshow the version of Krel\n"
                          "\nOptions:\n"
                          "    --git-dir=/path/to/repository \t run command from a different directory\n"
                          "    -C /path/to/repository \t\t same as '--git-dir'\n");
}

} // namespace

std::optional<QString> CliCommand::terminalAnswer(const QStringList& params, const QString& version)
{
    // The first of them counts.
    for (const QString& param : params) {
        if (param == QLatin1String("--version"))
            return version + u'\n';
        if (param == QLatin1String("--help") || param == QLatin1String("-h"))
            return helpText(version);
    }
    return std::nullopt;
}

} // namespace krel
