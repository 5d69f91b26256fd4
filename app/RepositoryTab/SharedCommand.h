#pragma once

namespace krel {

// The one process-wide instance of a stateless repository command, made on its first use;
// concurrent first uses still make exactly one.
template <class Command>
Command& shared()
{
    static Command instance;
    return instance;
}

} // namespace krel
