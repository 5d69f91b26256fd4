#pragma once

namespace krel {

// Lets the repository commands open the remote sheets: fetch, pull, push (one branch, several
// branches, tags), remotes, clone and the Git LFS sheets.
void installRemoteSheetFactories();

} // namespace krel
