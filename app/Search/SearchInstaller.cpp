/*
 * Creates both search controllers and leaves each to a Qt parent, which then owns and deletes it.
 */
#include "Search/SearchInstaller.h"

#include "Search/ContextSearchController.h"
#include "Search/SearchTabController.h"
#include "Sidebar/SidebarController.h"

#include <QVBoxLayout>

namespace krel {

void attachSearch(RepositoryController* repositoryController, SidebarController* sidebar,
                  RevisionDetailsController* details)
{
    new ContextSearchController(repositoryController, details);
    QWidget* page = sidebar->searchTab();
    // A widget holds only one layout, so one already on the page is reused.
    auto* layout = page->layout() ? page->layout() : new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SearchTabController(repositoryController, details, page));
}

} // namespace krel
