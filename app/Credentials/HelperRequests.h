#pragma once

namespace krel {

class SingleInstance;

// Serves the helper programs' calls on the instance's bus object: askpass questions, the shell
// launcher's requests and rebase todo lists. The children learn the instance's bus name.
void serveHelperRequests(SingleInstance& instance);

} // namespace krel
