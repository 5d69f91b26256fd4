#pragma once

#include <QString>

#include <vector>

namespace krel {
class GitModule;
}

namespace krel::git::loss {

// A branch a rebase is under way on, and the work tree it runs in.
struct RebasedBranch {
    QString reference;
    QString workTree;
};

// Read from the git directories of every work tree; no child process.
std::vector<RebasedBranch> rebasedBranches(const GitModule& gitModule);

} // namespace krel::git::loss
