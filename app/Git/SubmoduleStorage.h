#pragma once

#include "Git/Submodule.h"

#include <QDateTime>

#include <memory>
#include <optional>
#include <vector>

// The submodules of a repository with the time the refresh read them.
struct SubmoduleStorage {
    std::vector<Submodule> items;
    std::optional<QDateTime> updateTime;

    friend bool operator==(const SubmoduleStorage&, const SubmoduleStorage&) = default;
};
