#pragma once

#include "object_db/inflater.h"
#include "object_db/object/object_kind.h"
#include "utils/oid.h"
#include "utils/result.h"

#include <optional>
#include <string_view>

namespace bt {

// The object stored as "<objectsDir>/xx/<38 hex digits>"; none when that file does not exist.
// The stream must end exactly after the size its header declares.
Result<std::optional<Object>> read_loose_object(std::string_view objectsDir, const Oid& id, Inflater& inflater);

} // namespace bt
