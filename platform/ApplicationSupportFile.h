/*
 * Gives each support file its bare name, without a folder; the caller joins it to a path.
 */
#pragma once

#include <QString>

namespace krel {

// The files the application keeps directly inside its support folder.
enum class ApplicationSupportFile { Accounts, RepositoriesJson, RepositoriesToml, Session, CustomCommands };

inline QString fileName(ApplicationSupportFile file)
{
    switch (file) {
    case ApplicationSupportFile::Accounts:
        return QStringLiteral("accounts.json");
    case ApplicationSupportFile::RepositoriesJson:
        return QStringLiteral("repositories.json");
    case ApplicationSupportFile::RepositoriesToml:
        return QStringLiteral("repositories.toml");
    case ApplicationSupportFile::Session:
        return QStringLiteral("session.json");
    case ApplicationSupportFile::CustomCommands:
        return QStringLiteral("custom-commands.json");
    }
    // Reached just by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new enumerator has no name here.
    return {};
}

} // namespace krel
