#include "Diff/DiffDisplayEvents.h"


DiffDisplayEvents& DiffDisplayEvents::shared()
{
    static auto* events = new DiffDisplayEvents;
    return *events;
}
