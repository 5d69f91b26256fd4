#pragma once

#include "Git/History/RevisionDetails.h"
#include "Git/Refs/GitPoint.h"
#include "Git/Repository/GitModule.h"
#include "Git/Status/RepositoryState.h"
#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace krel {

// Where the two sides of a conflict come from in each repository state, and the commit whose
// author, date and subject stand for a side.
struct ConflictSide {
    std::shared_ptr<const GitPoint> gitPoint;
    // None for a side that is no reference ("patch", "stash/patch", "local", "remote").
    std::optional<Sha> commit;
};

struct ConflictSides {
    ConflictSide local;
    ConflictSide remote;

    // From the state alone, as git had it when it was read, so that every menu and alert names the
    // sides alike. A rebase takes its local version from HEAD, which after its first rewritten
    // step is no longer the base it names; then HEAD names the local side.
    static ConflictSides of(const RepositoryState& state);
    // git's conflict stages of a path, one "mode sha stage<TAB>path" line each; none when git
    // holds no conflict for it, an error when git could not tell.
    static krel::GitResult<QStringList> conflictStages(const GitModule& gitModule, const QString& path);
    // Fails, naming the file, unless git still holds a conflict for it: a file resolved, or an
    // operation aborted, elsewhere meanwhile is not to be written over.
    static krel::GitResult<std::monostate> stillConflicted(const GitModule& gitModule, const QString& path);
    static krel::ResultError resolvedMeanwhile(const QString& path);
    // The message's first line without surrounding blanks.
    static QString subject(const QString& message);
    // Loads a side's commit off the GUI thread and hands it to `deliver` while `receiver` lives;
    // a failure delivers nothing.
    static void loadDetails(const GitModulePtr& gitModule, const Sha& commit, QObject* receiver,
                            std::function<void(RevisionDetailsPtr)> deliver);
};

} // namespace krel
