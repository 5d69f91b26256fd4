#pragma once

#include "Git/Status/ChangedFile.h"

namespace krel {

class RepositoryController;

// "Show in File Tree": the file in the file-tree tab of the revision details.
class RevealFileInFileTree {
public:
    void execute(RepositoryController* controller, const ChangedFile& file) const;
};

} // namespace krel
