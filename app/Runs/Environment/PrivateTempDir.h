#pragma once

#include <QString>

namespace krel {

// This process's own temporary folder (mode 0700), removed when the application ends.
class PrivateTempDir {
public:
    // Empty when it cannot be created.
    static QString path();
    // A new folder of its own inside it (mode 0700) for one use, so that copies made for
    // different uses never meet; empty when it cannot be created.
    static QString uniqueFolder();
};

} // namespace krel
