#pragma once

#include "Git/RepositoryStashes.h"
#include "Git/RevisionHeader.h"
#include "Git/RevisionStorage.h"
#include "bt.h"

#include <optional>
#include <vector>

// Copies of the core library's result records into model values; the records stay the
// caller's to free.
class BtRecords {
public:
    // No value when the walk holds more commits than a storage can address.
    static std::optional<RevisionStoragePtr> revisionStorage(const BtRevisions& revisions, bool topoOrder, bool reflog);
    static std::vector<RevisionHeader> revisionHeaders(const BtRevisionHeaders& headers);
    static RepositoryStashesPtr stashes(const BtStashes& stashes);
};
