#pragma once

#include "object_db/inflater.h"
#include "object_db/object/tree.h"
#include "object_db/object_db.h"
#include "utils/oid.h"
#include "utils/result.h"

#include <string>
#include <vector>

namespace bt {

struct TreeItem {
    TreeEntryMode mode;
    std::string name;
    Oid id;
};

// The entries of a tree, or of a commit's root tree, in stored order.
Result<std::vector<TreeItem>> list_tree(const ObjectDb& db, Inflater& inflater, const Oid& id);

} // namespace bt
