#pragma once

// A repository's object store read straight from disk: packs, loose objects, alternates, the
// shallow list and, when asked, the commit graph. Opened at the start of one call of the C
// interface and dropped at its end; read-only once open, so the workers of one call may read
// from it at once, each with its own Inflater.

#include "object_db/commit_graph/commit_graph.h"
#include "object_db/commit_info_cache.h"
#include "object_db/inflater.h"
#include "object_db/object/object_kind.h"
#include "object_db/pack_file.h"
#include "utils/oid.h"
#include "utils/result.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace bt {

class ObjectDb {
public:
    // Fails for a missing "objects" directory, a SHA-256 repository, too deep alternates,
    // an invalid pack index, commit graph or shallow list.
    static Result<ObjectDb> open(const std::string& gitDir, bool loadCommitGraph);

    // None when no store holds the id.
    Result<std::optional<Object>> read_object(const Oid& id, Inflater& inflater) const;
    // None when no store holds the id; another kind fails with Error::not_commit_object().
    Result<std::optional<std::string>> read_commit(const Oid& id, Inflater& inflater) const;
    // The same, of a packed commit only as far as its committer line.
    Result<std::optional<std::string>> read_commit_head(const Oid& id, Inflater& inflater) const;
    // The kind of a packed object without inflating it; none when no pack tells it alone.
    Result<std::optional<ObjectKind>> packed_kind(const Oid& id) const;

    const std::string& git_dir() const { return gitDir_; }
    const std::vector<std::string>& object_dirs() const { return objectDirs_; }
    const std::vector<PackFile>& packs() const { return packs_; }
    const std::optional<CommitGraph>& commit_graph() const { return commitGraph_; }
    // For a graph found damaged only while walking it: the objects answer from then on.
    void drop_commit_graph() { commitGraph_.reset(); }
    // Commits the walks treat as having no parents.
    const std::unordered_set<Oid, OidHash>& shallow() const { return shallow_; }

private:
    Status read_alternates(const std::string& objectsDir, int depth, std::set<std::string>& visited);

    std::string gitDir_;
    std::vector<std::string> objectDirs_;
    std::vector<PackFile> packs_;
    std::optional<CommitGraph> commitGraph_;
    std::unordered_set<Oid, OidHash> shallow_;
};

// A commit's parents, generation and committer time: from the cache, else the commit graph,
// else the commit object. A cache whose handle was released fails with Error::canceled().
Result<CommitInfo> get_commit_info(const ObjectDb& db, const std::weak_ptr<CommitInfoCache>& cache,
                                   Inflater& inflater, const Oid& id);
// The committer time alone; 0 for an id that is missing or not a commit.
Result<int64_t> get_committer_time(const ObjectDb& db, const std::weak_ptr<CommitInfoCache>& cache,
                                   Inflater& inflater, const Oid& id);

} // namespace bt
