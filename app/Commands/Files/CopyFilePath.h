#pragma once

#include "Git/Status/ChangedFile.h"

namespace krel {

class RepositoryController;

// "Copy Path" and "Copy Full Path" of a changed file.
class CopyFilePath {
public:
    // The path relative to the work tree.
    void copyPath(const ChangedFile& file) const;
    // The absolute path in the work tree.
    void copyFullPath(RepositoryController* controller, const ChangedFile& file) const;
};

} // namespace krel
