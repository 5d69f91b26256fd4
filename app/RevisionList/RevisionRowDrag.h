#pragma once

#include "GitValues/Sha.h"

#include <cstdint>
#include <optional>

class QMimeData;

namespace krel {

// What a dragged revision row carries: its row and its commit id, in a type of our own, so that
// text from elsewhere is never taken for a row and a drag that outlived a rebuild of the list is
// recognised.
class RevisionRowDrag {
public:
    static QMimeData* mimeData(int64_t row, const krel::Sha& sha);
    struct Payload {
        int64_t row;
        krel::Sha sha;
    };
    static std::optional<Payload> read(const QMimeData* data);
};

} // namespace krel
