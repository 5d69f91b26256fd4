#pragma once

namespace krel {

// Connects the Commit preference pane's AI controls to the hosted service.
void installAiPreferences();

} // namespace krel
