#include "Sheets/Tabs/OpenTabs.h"

namespace krel {

namespace {

// None until the window manager exists: no window is open then.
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
    implementation = this;
}

OpenTabs::~OpenTabs()
{
    if (implementation == this)
        implementation = nullptr;
}

} // namespace krel
