#pragma once

#include <QString>

namespace krel {

// The kinds of branch git-flow starts and finishes, each with its prefix.
enum class GitFlowBranchKind { feature, release, hotfix };

// Branch names and prefixes of git-flow, from the "gitflow" configuration.
struct GitFlowSettings {
    QString masterBranch;
    QString developBranch;
    QString featurePrefix;
    QString releasePrefix;
    QString hotfixPrefix;
    QString versionTag; // takes no part in equality

    friend bool operator==(const GitFlowSettings& a, const GitFlowSettings& b)
    {
        return a.masterBranch == b.masterBranch && a.developBranch == b.developBranch &&
               a.featurePrefix == b.featurePrefix && a.releasePrefix == b.releasePrefix &&
               a.hotfixPrefix == b.hotfixPrefix;
    }
};

} // namespace krel
