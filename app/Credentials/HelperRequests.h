#pragma once

namespace krel {

class SingleInstance;

// Serves the helper programs' calls on the instance's bus object: askpass questions and rebase
// todo lists (the shell launcher's requests open windows, so the application hands them to the
// windows itself). The children learn the instance's bus name.
void serveHelperRequests(SingleInstance& instance);

} // namespace krel
