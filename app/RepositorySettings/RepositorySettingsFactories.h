#pragma once

namespace krel {

// Plugs the repository settings sheet into its command.
void installRepositorySettingsSheet();

} // namespace krel
