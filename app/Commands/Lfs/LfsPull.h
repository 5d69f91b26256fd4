#pragma once


namespace krel {

class RepositoryController;

// Shows the LFS pull sheet, which downloads a remote's LFS files into the work tree; its error is shown, nothing is refreshed.
class LfsPull {
public:
    void execute(RepositoryController* controller) const;
};

} // namespace krel
