#pragma once

#include "Git/Refs/RepositoryReferences.h"
#include "Git/Remotes/Remote.h"
#include "Git/Repository/GitConfig.h"
#include "Git/Repository/GitModule.h"
#include "Git/Settings/BugtrackerCollection.h"
#include "Git/Status/ChangedFile.h"
#include "GitValues/Revision.h"
#include "GitValues/RevisionStorage.h"
#include "GitValues/Sha.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

namespace krel {

// The two sides of a changed submodule as its diff shows them. A side's revision is absent when
// its commit cannot be read (not fetched, or the submodule was added or removed); its id may
// still be known.
struct SubmoduleDiffContent {
    RevisionPtr srcRevision;
    RevisionPtr dstRevision;
    std::optional<Sha> srcSha;
    std::optional<Sha> dstSha;
    BugtrackerCollection bugtrackers;
    // The submodule's entry in the parent's change list.
    std::optional<ChangedFile> changedFile = {};
    GitModulePtr submoduleGitModule = {};
    GitConfigPtr gitConfig = {};
    // HEAD shown at the new commit, without an active branch.
    std::shared_ptr<const RepositoryReferences> references = {};
    QList<Remote> remotes = {};
    // The commits between the old and the new commit.
    RevisionStoragePtr revisionStorage = {};
    // Commits only the old side has, then commits only the new side has.
    int behind = 0;
    int ahead = 0;
    // The submodule's uncommitted files, untracked ones too, when asked for; then the untracked
    // ones alone, which git's own diff leaves out.
    QStringList changedFilePaths = {};
    QStringList untrackedFilePaths = {};
};

} // namespace krel
