#include "Sheets/Tabs/OpenTabs.h"

namespace krel {

namespace {

// None until the window manager exists: no window is open then. The first one made is the
// application's; another made beside it (a test's own) does not replace it.
OpenTabs* implementation = nullptr;

} // namespace

SheetHost* OpenTabs::active()
{
    return implementation ? implementation->activeTab() : nullptr;
}

std::vector<SheetHost*> OpenTabs::all()
{
    return implementation ? implementation->tabs() : std::vector<SheetHost*>();
}

OpenTabs::OpenTabs()
{
    if (!implementation)
        implementation = this;
}

OpenTabs::~OpenTabs()
{
    if (implementation == this)
        implementation = nullptr;
}

} // namespace krel
