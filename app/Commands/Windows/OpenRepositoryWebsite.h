#pragma once

class QMenu;

namespace krel {

class SheetHost;

// The toolbar's "Open in" items that open a remote's web page, one per remote on GitHub, GitLab,
// Bitbucket or Azure DevOps.
namespace OpenRepositoryWebsite {

void addMenuItems(QMenu* menu, SheetHost& host);

} // namespace OpenRepositoryWebsite

} // namespace krel
