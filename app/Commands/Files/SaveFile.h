#pragma once

#include "Git/Status/ChangedFile.h"

#include <QString>

namespace krel {

class RepositoryController;

// "Save as…": writes a changed file as it is in a commit to a place the user picks.
class SaveFile {
public:
    // `sha` is the commit's full id; a file the commit deleted is taken from its first parent.
    void execute(RepositoryController* controller, const ChangedFile& file, const QString& sha) const;
};

} // namespace krel
