#pragma once

#include <QLatin1String>

#include <utility>

namespace krel {

// One setting of the user-defaults store: its key in the settings file and what reads while the
// key is absent or holds a value that does not convert. `T` is what callers read and write; an
// optional `T` reads as no value, and writing no value removes the key.
template <class T>
struct Preference {
    Preference(const char* name, T fallbackValue = T{}) : key(name), fallback(std::move(fallbackValue)) {}

    QLatin1String key;
    T fallback;
};

} // namespace krel
