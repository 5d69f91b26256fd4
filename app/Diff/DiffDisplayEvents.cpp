/*
 * Creates the one shared sender of diff setting changes on first use and never deletes it, so it
 * stays valid until exit.
 */
#include "Diff/DiffDisplayEvents.h"

namespace krel {

DiffDisplayEvents& DiffDisplayEvents::shared()
{
    static auto* events = new DiffDisplayEvents;
    return *events;
}

} // namespace krel
