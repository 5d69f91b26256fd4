#pragma once

#include <QStringList>

#include <cstdint>
#include <optional>

namespace krel {

// How a branch is merged; the values are stored.
enum class MergeType : uint8_t { fastForward = 0, noFastForward = 1, squash = 2, noCommit = 3 };

// The option of an item of the merge dialog's pop-up (item 2 is a separator): none for others.
std::optional<MergeType> mergeOptionIndex(int index);

// What the option adds to "git merge".
QStringList mergeArguments(MergeType type);

} // namespace krel
