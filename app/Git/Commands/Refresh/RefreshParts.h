#pragma once

#include "CoreBindings/Walks/CommitGraphCache.h"
#include "Git/History/RevisionListOptions.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositoryData.h"
#include "Git/Repository/Subdomain.h"
#include "GitValues/ResultError.h"
#include "Jobs/JobMonitor.h"

#include <QDateTime>
#include <QDir>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace krel::git::repository {

// The interface's reference tables, built once by whoever asks first: a worker started beside
// the walk, or the refresh when it needs them before that worker began. The refresh itself runs
// on the pool, so it must never wait for a task the pool has not started.
class ReferenceTables {
public:
    explicit ReferenceTables(std::function<RepositoryReferencesPtr()> build) : build_(std::move(build)) {}
    const RepositoryReferencesPtr& get();

private:
    std::function<RepositoryReferencesPtr()> build_;
    std::once_flag built_;
    RepositoryReferencesPtr value_;
};

// What one refresh reads from and fills in.
struct RefreshRun {
    GitModule& module;
    bool showReflog;
    const RevisionListOptions& options;
    // Null on the first load.
    const RepositoryData* previous;
    Subdomain subdomains;
    const CommitGraphCache& commitGraphCache;
    const std::shared_ptr<JobMonitor>& monitor;
    const std::function<void(RepositoryDataPtr)>& firstPage;
    RepositoryData& data;
    QDir mainGitDir;
    // Whether the caller wants the walk's first page before the walk ends.
    bool firstPageWanted = false;
    bool configUnchanged = false;
    ReferenceStoragePtr referenceStorage;
    std::shared_ptr<ReferenceTables> referenceTables;

    // A file whose time is too close to the last read may have changed again within the file
    // system's clock tick, its time unchanged: only an older time proves it unchanged.
    bool unchangedSinceLastRead(const std::optional<QDateTime>& date, const std::optional<QDateTime>& recorded) const;
    // The new data's reference tables, built here unless a worker already did.
    void takeReferences();
};

// One part of RepositoryData as a refresh treats it.
struct RefreshPart {
    const char* name;
    // The stale bit that asks for the part again; a part without one checks its own inputs on
    // every refresh.
    int64_t staleBit;
    // The members of RepositoryData the part fills.
    std::vector<const void*> (*members)(const RepositoryData& data);
    // Fills the part, from the repository or from the previous data. `asked`: there is no
    // previous data, or the part's bit is stale.
    std::optional<ResultError> (*read)(RefreshRun& run, bool asked);
    // Whether the new part is the previous one; when all are, the refresh answers `noChanges`.
    bool (*unchanged)(const RefreshRun& run);
    // Read only when something changed: the walk and what depends on it.
    bool afterChangeCheck = false;
};

// Every part, in the order they are read.
const std::vector<RefreshPart>& refreshParts();

} // namespace krel::git::repository
