#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace krel {

// The terminals the preferences offer by their stored number, and how each opens in a folder.
class TerminalClient {
public:
    struct Launch {
        QString program;
        QStringList arguments;
        QString workingDirectory;
    };

    struct Client {
        int value; // the stored number
        QString title;
        QIcon icon;
    };

    // The terminals of the table that are installed, in the order of their numbers.
    static std::vector<Client> installed();

    // The terminal that opens for the one stored as `client`: that one, or when it is missing
    // or has no build here the system's terminal (x-terminal-emulator), else the first one
    // installed. Nothing when no terminal is installed at all.
    static std::optional<Client> used(int client);
    // How used(client) opens `folder`: with its own working-directory option, or run in the folder.
    static std::optional<Launch> launch(int client, const QString& folder);
};

} // namespace krel
