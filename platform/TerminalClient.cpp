/*
 * Turns a stored terminal number and a folder into the program, arguments and working folder to
 * start. The number indexes a fixed table; an entry that cannot be used gives way to the first
 * entry's launcher, looked up on the PATH.
 */
#include "platform/TerminalClient.h"

#include "platform/DesktopApplications.h"

#include <QStandardPaths>

#include <array>

namespace krel {

namespace {

struct Terminal {
    const char* launcher; // nullptr: no build for this system
    const char* desktopId;
    const char* directoryOption; // nullptr: started in the folder; ending in "=": one argument
};

// In the order of the stored numbers.
constexpr std::array<Terminal, 6> terminals{{
    {"x-terminal-emulator", "", nullptr},
    {nullptr, "", nullptr}, // iTerm2
    {"hyper", "hyper.desktop", nullptr},
    {"kitty", "kitty.desktop", "--directory"},
    {"warp-terminal", "dev.warp.Warp.desktop", nullptr},
    {"ghostty", "com.mitchellh.ghostty.desktop", "--working-directory="},
}};

} // namespace

std::optional<TerminalClient::Launch> TerminalClient::launch(int client, const QString& folder)
{
    // The position in the table is the stored number, so entries must not be reordered. Numbers
    // out of range select the first entry.
    const Terminal& chosen = client >= 0 && client < int(terminals.size()) ? terminals[size_t(client)] : terminals[0];
    if (chosen.launcher) {
        if (const auto program = DesktopApplications::program(QLatin1String(chosen.launcher),
                                                                QLatin1String(chosen.desktopId))) {
            QStringList arguments;
            // For /x, kitty gets two arguments, --directory and /x, while ghostty gets the single
            // --working-directory=/x. A null option gives an empty string and no arguments.
            const QString option = QLatin1String(chosen.directoryOption);
            if (option.endsWith(u'='))
                arguments << option + folder;
            else if (!option.isEmpty())
                arguments << option << folder;
            return Launch{*program, arguments, folder};
        }
    }
    const QString fallback = QStandardPaths::findExecutable(QLatin1String(terminals[0].launcher));
    if (fallback.isEmpty())
        return std::nullopt;
    return Launch{fallback, {}, folder};
}

} // namespace krel
