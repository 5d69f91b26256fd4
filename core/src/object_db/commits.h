#pragma once

#include "object_db/identity_cache.h"
#include "object_db/object_db.h"
#include "utils/oid.h"
#include "utils/result.h"

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace bt {

struct RevisionHeaderRecord {
    std::string subject;
    size_t author = 0; // index into the identity cache
    uint64_t authorTime = 0;
    bool hasBody = false;
};

// Author, author time, subject and has-body flag of every commit, read on the work pool; record i
// belongs to ids[i]. Authors are interned into `identities`.
Result<std::vector<RevisionHeaderRecord>> read_revision_headers(const ObjectDb& db, const std::vector<Oid>& ids,
                                                                IdentityCache& identities);

struct CommitSearch {
    std::string query; // as typed; lowered here
    std::unordered_set<Oid, OidHash> knownMatches;
    std::function<bool()> canceled; // read before each commit
    Mailmap mailmap; // the author is also matched as the revision list shows it
};

// The ids whose hexadecimal form, author (as written or as mapped) or message holds the query,
// ignoring ASCII case; in input order. Read on the work pool.
Result<std::vector<Oid>> search_commits(const ObjectDb& db, const std::vector<Oid>& ids, const CommitSearch& search);

} // namespace bt
