#pragma once

#include "RepositoryTab/TabViews.h"

namespace krel {

// What the features give the windows they do not know. Built once by the application (tests
// build their own) and handed down to the window manager and from there to every tab.
struct InterfaceServices {
    TabViews tabViews;
};

} // namespace krel
