#pragma once

namespace krel {

// Lets every repository tab build its commit view.
void installCommitView();

} // namespace krel
