#pragma once

namespace krel {
class GitModule;
}

// Whether the repository's pre-push hook runs Git LFS (the sign that LFS is set up here).
bool hasLfsPrePushHook(const krel::GitModule& gitModule);
