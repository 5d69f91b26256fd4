#pragma once

#include "Git/Refs/Tag.h"

#include <memory>

namespace krel {

class RepositoryController;

// Shows the details of one tag.
class ShowTagDetails {
public:
    void execute(RepositoryController* controller, std::shared_ptr<const Tag> tag) const;
};

} // namespace krel
