#include "Appearance/ApplicationResources.h"

#include <QtGlobal>

#include <mutex>

static void initResources() { Q_INIT_RESOURCE(Resources); }

void loadApplicationResources()
{
    static std::once_flag once;
    std::call_once(once, initResources);
}
