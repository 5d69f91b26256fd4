#pragma once

class QMenu;

namespace krel {

class RepositoryController;

// The toolbar's "Open in" items that open a remote's web page, one per remote on GitHub, GitLab,
// Bitbucket or Azure DevOps.
class OpenRepositoryWebsite {
public:
    void addMenuItems(QMenu* menu, RepositoryController* controller) const;
};

} // namespace krel
