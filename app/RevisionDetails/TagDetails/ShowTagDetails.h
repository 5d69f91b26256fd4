#pragma once

#include "Git/Refs/Tag.h"

#include <memory>

namespace krel {

class SheetHost;

// Shows the details of one tag.
namespace ShowTagDetails {

void execute(SheetHost& host, std::shared_ptr<const Tag> tag);

} // namespace ShowTagDetails

} // namespace krel
