#pragma once

#include <QString>

namespace krel {

class RepositoryController;

// Pins a reference, or unpins it when pinned; the list is saved with the repository's settings.
class PinReference {
public:
    void execute(RepositoryController* controller, const QString& fullReference) const;
};

} // namespace krel
