#pragma once

#include <QString>

namespace krel {

// This process's own temporary folder (mode 0700), removed when the application ends.
class PrivateTempDir {
public:
    // Empty when it cannot be created.
    static QString path();
};

} // namespace krel
