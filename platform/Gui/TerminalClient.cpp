#include "platform/Gui/TerminalClient.h"

#include "platform/DesktopApplications.h"
#include "platform/Gui/DesktopIcons.h"

#include <QStandardPaths>

#include <array>

namespace krel {

namespace {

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

std::optional<TerminalClient::Launch> TerminalClient::launch(int client, const QString& folder)
{
    const Terminal& chosen = client >= 0 && client < int(terminals.size()) ? terminals[size_t(client)] : terminals[0];
    if (chosen.launcher) {
        if (const auto program = DesktopApplications::program(QLatin1String(chosen.launcher),
                                                                QLatin1String(chosen.desktopId))) {
            QStringList arguments;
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
