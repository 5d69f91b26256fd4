#pragma once

#include "walk/commit_source.h"

#include <functional>
#include <string>
#include <vector>

namespace bt {

// Commits in walk order; offsets[i] is where commit i's id stands in oids, its parents follow.
struct RevisionList {
    std::vector<Oid> oids;
    std::vector<uint32_t> offsets;
};

struct RevisionQuery {
    std::vector<Oid> starts;
    bool dateOrder = false;
    uint64_t pageSize = 1;
    uint64_t pageCount = 1;
    std::vector<Oid> required;
    std::function<bool()> canceled; // read once per commit handed out
    // Handed the list once, as soon as it holds `firstPart` commits (whole pages) and every
    // required one, so that a caller can show them while the walk goes on to its limit.
    uint64_t firstPart = 0;
    std::function<void(const RevisionList&)> onFirstPart;
};

// `gitDir` only names the repository in messages.
Result<RevisionList> get_revisions(CommitSource& source, const std::string& gitDir, const RevisionQuery& query);
// A commit and its two lines of history down to the first commit both reach; `canceled` (may be
// empty) is read once per commit.
Result<RevisionList> get_revisions_of_commit(CommitSource& source, const std::string& gitDir, const Oid& commit,
                                             const std::function<bool()>& canceled = {});
// Two commits and their histories down to the first commit both reach.
Result<RevisionList> get_revisions_range(CommitSource& source, const std::string& gitDir, const Oid& first,
                                         const Oid& second);
// The head a target commit is best attributed to; zero when no head reaches it.
Result<Oid> find_revision(CommitSource& source, const std::string& gitDir, const Oid& preferred,
                          const std::vector<Oid>& heads, const Oid& target);

} // namespace bt
