#pragma once

#include "Git/Conflicts/MergeConflict.h"
#include "support/TestRepo.h"

#include <optional>
#include <string>

namespace krel::test {

// How a conflict comes about.
enum class ConflictSource { merge, cherryPick, stashPop };

// One file's three versions; no base makes it an add/add conflict.
struct ConflictVersions {
    std::optional<std::string> base;
    std::string local;
    std::string remote;
};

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
