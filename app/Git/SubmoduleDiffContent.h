#pragma once

#include "Git/BugtrackerCollection.h"
#include "Git/Revision.h"
#include "Git/Sha.h"

#include <optional>

// The two sides of a changed submodule as its diff shows them. A side's revision is absent when
// its commit cannot be read (not fetched, or the submodule was added or removed); its id may
// still be known.
struct SubmoduleDiffContent {
    RevisionPtr srcRevision;
    RevisionPtr dstRevision;
    std::optional<Sha> srcSha;
    std::optional<Sha> dstSha;
    BugtrackerCollection bugtrackers;
};
