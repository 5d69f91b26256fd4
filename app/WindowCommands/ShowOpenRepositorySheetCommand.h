#pragma once

#include <QString>

namespace krel {

class KrelWindowController;

// Opens a chosen folder as a repository tab; a folder without a repository is offered a new one.
class ShowOpenRepositorySheetCommand {
public:
    void execute(KrelWindowController* window) const;
    void openFolder(KrelWindowController* window, const QString& path) const;
};

} // namespace krel
