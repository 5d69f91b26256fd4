#pragma once

#include "Commands/RevisionRow.h"

namespace krel {

class RepositoryController;

// Reverts one commit through the revert sheet.
class Revert {
public:
    void execute(RepositoryController* controller, const RevisionRow& row) const;
};

} // namespace krel
