/*
 * Builds the one shared snapshot that stands for a repository of which nothing is loaded yet.
 */
#include "Git/Repository/RepositoryData.h"

namespace krel {

const std::shared_ptr<const RepositoryData>& RepositoryData::empty()
{
    static const auto data = [] {
        auto d = std::make_shared<RepositoryData>();
        // Set once, on the first call; later calls return the same time.
        d->lastUpdateTime = QDateTime::currentDateTimeUtc();
        d->revisionStorage = RevisionStorage::empty();
        d->stashes = std::make_shared<const RepositoryStashes>(std::vector<std::shared_ptr<const StashRevision>>{});
        d->submodules = std::make_shared<const SubmoduleStorage>();
        return std::shared_ptr<const RepositoryData>(std::move(d));
    }();
    return data;
}

} // namespace krel
