#include "Git/Commands/Merge/MergeType.h"

namespace krel {

std::optional<MergeType> mergeOptionIndex(int index)
{
    switch (index) {
    case 0:
        return MergeType::fastForward;
    case 1:
        return MergeType::noFastForward;
    case 3:
        return MergeType::squash;
    case 4:
        return MergeType::noCommit;
    default:
        return std::nullopt;
    }
}

QStringList mergeArguments(MergeType type)
{
    switch (type) {
    // Every mode says how it fast-forwards, so that merge.ff and a branch's mergeOptions in the
    // user's configuration never turn it into another mode or refuse it.
    case MergeType::fastForward:
        return {QStringLiteral("--ff")};
    case MergeType::noFastForward:
        return {QStringLiteral("--no-ff")};
    case MergeType::squash:
        return {QStringLiteral("--ff"), QStringLiteral("--squash")};
    case MergeType::noCommit:
        return {QStringLiteral("--no-ff"), QStringLiteral("--no-commit")};
    }
    return {};
}

} // namespace krel
