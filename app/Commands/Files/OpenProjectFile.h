#pragma once

#include "Git/Repository/Submodule.h"

#include <QString>

#include <vector>

class QMenu;

namespace krel {

class RepositoryController;

// "Open Package.swift" items of the "Open in" drop-down and the submodule menu: the package
// manifest at the top of the work tree or of one selected submodule, opened with its default
// application.
class OpenProjectFile {
public:
    void addMenuItems(QMenu* menu, RepositoryController* controller) const;
    void addMenuItems(QMenu* menu, RepositoryController* controller, const std::vector<Submodule>& submodules) const;
    // When the application cannot start, the tab says why.
    void open(RepositoryController* controller, const QString& path) const;

private:
    void addItems(QMenu* menu, RepositoryController* controller, const QString& folder) const;
};

} // namespace krel
