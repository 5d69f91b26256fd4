#pragma once

#include "Commands/CommandSheets.h"

namespace krel {

class RepositoryController;

// Shows the details of one tag.
class ShowTagDetails {
public:
    void execute(RepositoryController* controller, TagPtr tag) const;
};

} // namespace krel
