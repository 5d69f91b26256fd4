#pragma once

namespace krel {

struct InterfaceServices;

// The Krel menu's "Preferences…" opens the preferences window, "Check for Updates…" checks.
void addPreferences(InterfaceServices& services);
// Every later git run, in every window, runs the git the Git pane names.
void followGitPreference();
// Starts the automatic update checks; once the application has finished launching.
void startUpdateChecks();

} // namespace krel
