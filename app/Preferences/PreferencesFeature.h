#pragma once

namespace krel {

// Plugs the preferences window and the update checks into the application menu, and makes git
// runs follow the Git pane's choices.
void installPreferences();
// Starts the automatic update checks; once the application has finished launching.
void startUpdateChecks();

} // namespace krel
