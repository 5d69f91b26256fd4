/*
 * Finds the installed terminals of a fixed table and works out the command that opens one in a
 * folder. A stored number is a row's index in that table; it is first resolved to a terminal that
 * is present, and the program and arguments are then taken from that terminal's row.
 */
#include "platform/Gui/TerminalClient.h"

#include "platform/DesktopApplications.h"
#include "platform/Gui/DesktopIcons.h"

#include <algorithm>
#include <array>

namespace krel {

namespace {

// Rows are identified by position alone: a new terminal goes at the end, as inserting or removing
// one would make stored numbers point at another.
struct Terminal {
    const char* title;
    const char* launcher; // nullptr: no build for this system
    const char* desktopId;
    const char* directoryOption; // nullptr: started in the folder; ending in "=": one argument
};

// In the order of the stored numbers; the first six are those of the original table.
constexpr std::array<Terminal, 12> terminals{{
    {"Terminal", "x-terminal-emulator", "", nullptr},
    {"iTerm2", nullptr, "", nullptr},
    {"Hyper", "hyper", "hyper.desktop", nullptr},
    {"kitty", "kitty", "kitty.desktop", "--directory"},
    {"Warp", "warp-terminal", "dev.warp.Warp.desktop", nullptr},
    {"Ghostty", "ghostty", "com.mitchellh.ghostty.desktop", "--working-directory="},
    {"GNOME Terminal", "gnome-terminal", "org.gnome.Terminal.desktop", "--working-directory="},
    {"Konsole", "konsole", "org.kde.konsole.desktop", "--workdir"},
    {"Xfce Terminal", "xfce4-terminal", "xfce4-terminal.desktop", "--working-directory="},
    {"Alacritty", "alacritty", "Alacritty.desktop", "--working-directory"},
    {"Tilix", "tilix", "com.gexperts.Tilix.desktop", "--working-directory="},
    {"XTerm", "xterm", "debian-xterm.desktop", nullptr},
}};

} // namespace

std::vector<TerminalClient::Client> TerminalClient::installed()
{
    std::vector<Client> clients;
    // The index goes into the client as its value, so skipped rows leave gaps in the numbers
    // instead of shifting them.
    for (size_t value = 0; value < terminals.size(); ++value) {
        const Terminal& terminal = terminals[value];
        if (!terminal.launcher)
            continue;
        if (DesktopApplications::program(QLatin1String(terminal.launcher), QLatin1String(terminal.desktopId)))
            clients.push_back({int(value), QLatin1String(terminal.title),
                               DesktopIcons::icon(DesktopApplications::iconNames(QLatin1String(terminal.desktopId)))});
    }
    return clients;
}

std::optional<TerminalClient::Client> TerminalClient::used(int client)
{
    const std::vector<Client> there = installed();
    // If 3 is stored but missing, 0 is tried next. A number outside the table matches no client
    // and takes the same way, so it is never used as an index.
    for (const int wanted : {client, 0}) {
        const auto found = std::find_if(there.begin(), there.end(), [wanted](const Client& c) { return c.value == wanted; });
        if (found != there.end())
            return *found;
    }
    return there.empty() ? std::nullopt : std::optional(there.front());
}

std::optional<TerminalClient::Launch> TerminalClient::launch(int client, const QString& folder)
{
    const std::optional<Client> opened = used(client);
    if (!opened)
        return std::nullopt;
    // The value comes from installed(), so it lies within the table and its row has a launcher.
    const Terminal& terminal = terminals[size_t(opened->value)];
    // Looked up again because a Client does not carry the path; the program may have gone since,
    // hence the second check.
    const auto program = DesktopApplications::program(QLatin1String(terminal.launcher), QLatin1String(terminal.desktopId));
    if (!program)
        return std::nullopt;
    QStringList arguments;
    // For /src, "--working-directory=" gives the single argument --working-directory=/src, and
    // "--directory" gives two, --directory and /src. A null option becomes an empty string and
    // adds none, which leaves the working directory to do the job.
    const QString option = QLatin1String(terminal.directoryOption);
    if (option.endsWith(u'='))
        arguments << option + folder;
    else if (!option.isEmpty())
        arguments << option << folder;
    return Launch{*program, arguments, folder};
}

} // namespace krel
