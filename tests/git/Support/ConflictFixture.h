#pragma once

#include "Git/Conflicts/MergeConflict.h"
#include "support/TestRepo.h"

#include <optional>
#include <string>
#include <vector>

namespace krel::test {

// How a conflict comes about.
enum class ConflictSource { merge, cherryPick, stashPop };

// One file's three versions; no base makes it an add/add conflict.
struct ConflictVersions {
    std::optional<std::string> base;
    std::string local;
    std::string remote;
};

struct ConflictedPath {
    std::string path;
    ConflictVersions versions;
};

// Leaves every file of `repo` listed conflicted between its `local` (ours) and `remote` (theirs)
// versions by one merge, cherry-pick or stash pop: git merges each file on its own, so one run
// gives every file the stages a run of its own would.
void makeConflicts(TestRepo& repo, ConflictSource source, const std::vector<ConflictedPath>& files,
                   bool executable = false);
// Leaves "f" (or `path`) of `repo` conflicted between `local` (ours) and `remote` (theirs).
void makeConflict(TestRepo& repo, ConflictSource source, const ConflictVersions& versions,
                  const std::string& path = "f", bool executable = false);

enum class SideChoice { ours, theirs, unionOfBoth };

// Takes one side, or local then remote, in every conflict.
void chooseInEveryConflict(krel::MergeConflict& conflict, SideChoice choice);

// `git merge-file -p` of three versions with the matching option (a missing base read as empty).
std::string mergeFileOf(const ConflictVersions& versions, SideChoice choice, const std::string& style = "merge");

// `git merge-file -p` of the file's stages with the matching option; the conflict style ("merge",
// "diff3", "zdiff3") decides which nearby conflicts git joins.
std::string mergeFileOfStages(TestRepo& repo, const std::string& path, SideChoice choice,
                              const std::string& style = "merge");

} // namespace krel::test
