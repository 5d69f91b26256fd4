/*
 * Keeps at most one palette on record and opens, replaces or closes it. Both window actions end in
 * `toggle` and differ only in the checkout flag, so either one closes a focused palette the other
 * opened.
 */
#include "QuickLaunch/QuickLaunch.h"

#include "Git/RepositoryList/RepositoryList.h"
#include "QuickLaunch/QuickLaunchWindowController.h"
#include "Window/KrelWindowController.h"
#include "Window/InterfaceServices.h"

#include <QPointer>

using namespace krel;

namespace krel::QuickLaunch {

namespace {

QPointer<QuickLaunchWindowController>& palette()
{
    // A `QPointer` turns null when the window is destroyed, so a palette that goes away by itself
    // leaves no dangling pointer.
    static QPointer<QuickLaunchWindowController> open;
    return open;
}

} // namespace

void addTo(InterfaceServices& services)
{
    services.windowActions.insert(QStringLiteral("showQuickOpenWindow"), [](KrelWindowController* tab) { toggle(tab, false); });
    services.windowActions.insert(QStringLiteral("showQuickLaunchCheckout"), [](KrelWindowController* tab) { toggle(tab, true); });
}

void toggle(KrelWindowController* mainTab, bool checkout)
{
    if (QuickLaunchWindowController* open = palette()) {
        const bool wasKey = open->isActiveWindow();
        open->close();
        // Cleared here because closing a window need not destroy it at once.
        palette() = nullptr;
        if (wasKey)
            return;
    }
    auto* created = new QuickLaunchWindowController(mainTab, checkout, RepositoryList::shared());
    palette() = created;
    if (QWidget* window = mainTab ? mainTab->window() : nullptr) {
        // Centred across the main window, its lower edge a third of its height below the middle.
        const QRect frame = window->frameGeometry();
        // A palette 300 high starts 200 above the middle and ends 100 below it.
        created->move(frame.center().x() - created->width() / 2, frame.center().y() - created->height() * 2 / 3);
    }
    created->showWindow();
}

QuickLaunchWindowController* current()
{
    return palette();
}

} // namespace krel::QuickLaunch
