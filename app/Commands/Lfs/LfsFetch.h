#pragma once


namespace krel {

class RepositoryController;

// Shows the LFS fetch sheet, which downloads a remote's LFS files into the local store; its error is shown, nothing is refreshed.
class LfsFetch {
public:
    void execute(RepositoryController* controller) const;
};

} // namespace krel
