#pragma once

#include "Git/Sha.h"

#include <QString>

#include <optional>

namespace krel {

class RepositoryController;

// Opens a file as it is in a revision in another application: a copy goes into a folder of its
// own in the private temporary folder and opens with the given application (a desktop entry
// id), else with the default one for its type.
class OpenFileInEditor {
public:
    void execute(RepositoryController* controller, const Sha& sha, const QString& filepath,
                 const std::optional<QString>& application = std::nullopt) const;
};

} // namespace krel
