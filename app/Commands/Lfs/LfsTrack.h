#pragma once

#include <QString>

namespace krel {

class RepositoryController;

// Shows the LFS track sheet with an initial pattern (empty from the menu); then its error and a refresh of everything.
class LfsTrack {
public:
    void execute(RepositoryController* controller, const QString& pattern) const;
};

} // namespace krel
