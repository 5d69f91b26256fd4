#pragma once

#include "object_db/inflater.h"
#include "object_db/object_db.h"
#include "utils/oid.h"
#include "utils/result.h"

#include <cstdint>
#include <string>

namespace bt {

struct AnnotatedTag {
    Oid target;
    std::string tagger_name;
    std::string tagger_email;
    uint64_t tagger_time = 0;
    std::string name;
    std::string message; // without its signature block and one final newline
};

// An annotated tag object; Error::not_found() when no object has the id.
Result<AnnotatedTag> read_annotated_tag(const ObjectDb& db, Inflater& inflater, const Oid& id);

} // namespace bt
