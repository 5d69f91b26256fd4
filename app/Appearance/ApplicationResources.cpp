#include "Appearance/ApplicationResources.h"

#include <QtGlobal>

#include <mutex>

// Qt's resource initialiser must be named from the global namespace.
static void initResources() { Q_INIT_RESOURCE(Resources); }

namespace krel {

void loadApplicationResources()
{
    static std::once_flag once;
    std::call_once(once, initResources);
}

} // namespace krel
