#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace krel {

// What the shell launcher's arguments ask for, and in which repository.
struct CliCommand {
    enum class Type { log, open, status };
    Type type = Type::open;
    std::optional<QString> filepath; // log only: the file whose history is asked for

    // The launcher's arguments without its own path.
    static CliCommand parseCommandType(const QStringList& params);
    static QString commandName(const QStringList& params);
    // Why the launcher does not understand `params` (an unknown option, "-C" without its folder);
    // nothing when it does.
    static std::optional<QString> misunderstood(const QStringList& params);
    // Relative values are taken from `workingDirectory`.
    static QString resolveWorkingDirectory(const QStringList& params, const QString& workingDirectory, Type type);
    // What "-h", "--help" or "--version" among `params` print in the terminal, with nothing started or
    // asked of a running instance; nothing for other arguments.
    static std::optional<QString> terminalAnswer(const QStringList& params, const QString& version);
};

} // namespace krel
