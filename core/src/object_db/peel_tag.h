#pragma once

#include "object_db/inflater.h"
#include "object_db/object_db.h"
#include "utils/oid.h"
#include "utils/result.h"

namespace bt {

// The first object on a chain of annotated tags that is not a tag; the id itself when it names
// no tag. A chain that loops or is deeper than MaxTagDepth is corrupt. `object`, when given, is
// the object `id` names, read already.
Result<Oid> peel_tag(const ObjectDb& db, Inflater& inflater, const Oid& id, std::optional<Object> object = {});

constexpr size_t MaxTagDepth = 1000;

} // namespace bt
