#pragma once

namespace krel {

class RepositoryController;
class RevisionDetailsController;
class SidebarController;

// Gives a repository tab its searches: the revision list's search bar and the sidebar's Search tab.
void attachSearch(RepositoryController* repositoryController, SidebarController* sidebar,
                  RevisionDetailsController* details);

} // namespace krel
