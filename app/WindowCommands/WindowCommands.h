#pragma once

namespace krel {

struct InterfaceServices;

// The window actions that open windows and sheets (open, new repository, accounts, SSH keys,
// repository settings, statistics, overview, bisect), handed to their commands; the alert for a
// folder that could not be opened; the custom commands' runner; and the error sheet's repairs
// (identity, account token, commit without hooks).
void addWindowCommands(InterfaceServices& services);

} // namespace krel
