#pragma once

namespace krel {

class RepositoryController;

// "Add New Submodule…": the sheet that adds one; the whole repository is read again afterwards,
// also after Cancel.
class AddSubmodule {
public:
    void execute(RepositoryController* controller) const;
};

} // namespace krel
