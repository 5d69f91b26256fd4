#pragma once

namespace krel {

class RepositoryController;
class RevisionDetailsController;

// Puts the details pane below the tab's revision list, following the list's selection.
RevisionDetailsController* attachRevisionDetails(RepositoryController* repositoryController);

} // namespace krel
