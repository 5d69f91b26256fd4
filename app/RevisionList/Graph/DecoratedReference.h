#pragma once

#include "Git/Refs/Reference.h"

#include <QIcon>

#include <cstdint>
#include <optional>

namespace krel {

// One reference label of a revision-list row.
struct DecoratedReference {
    krel::ReferencePtr reference;
    QIcon icon; // null: no icon
    // The graph line whose colour the label takes; branches always carry one.
    std::optional<uint8_t> graphColumn;
};

} // namespace krel
