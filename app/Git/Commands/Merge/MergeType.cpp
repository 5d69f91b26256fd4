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
    case MergeType::fastForward:
        break;
    case MergeType::noFastForward:
        return {QStringLiteral("--no-ff")};
    case MergeType::squash:
        return {QStringLiteral("--squash")};
    case MergeType::noCommit:
        return {QStringLiteral("--no-ff"), QStringLiteral("--no-commit")};
    }
    return {};
}

} // namespace krel
