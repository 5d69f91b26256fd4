#pragma once

namespace krel {

class RepositoryController;

// Turns the reference filter off: empties the repository's filter list, saves its settings and
// refreshes the references, whose next delivery shows the whole history again.
class ClearReferenceFilter {
public:
    void execute(RepositoryController* controller) const;
};

} // namespace krel
