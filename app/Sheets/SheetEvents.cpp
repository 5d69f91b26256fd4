/*
 * Hands out one signal object for the whole process, made on first use and never deleted.
 */
#include "Sheets/SheetEvents.h"

namespace krel {

SheetEvents& SheetEvents::shared()
{
    static auto* events = new SheetEvents;
    return *events;
}

} // namespace krel
