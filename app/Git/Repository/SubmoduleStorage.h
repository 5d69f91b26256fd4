#pragma once

#include "Git/Repository/Submodule.h"

#include <QDateTime>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace krel {

// The submodules of a repository with the time the refresh read them.
struct SubmoduleStorage {
    std::vector<Submodule> items;
    std::optional<QDateTime> updateTime;

    // The submodule at each of `paths`, in their order; paths without one are skipped.
    std::vector<Submodule> submodulesWithPaths(const QStringList& paths) const;

    friend bool operator==(const SubmoduleStorage&, const SubmoduleStorage&) = default;
};

} // namespace krel
