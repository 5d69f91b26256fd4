/*
 * Turns a test repository on disk into the data a RevisionsDataSource is reloaded from. Commits
 * come from the output of git log, while references and stashes go through the core's own classes.
 * loadRepository puts the parts together and leaves remotes unset, so a test that needs them fills
 * them in before reloading its source.
 */
#include "RevisionListRepository.h"

#include "CoreBindings/References/BtStashList.h"
#include "Git/Commands/Log/LoadRevisionHeaders.h"
#include "Git/Refs/RepositoryReferences.h"
#include "support/CoreReferences.h"
#include "support/ShaText.h"
#include "support/TestWaitsHere.h"

namespace krel::test {

namespace {

RevisionStoragePtr readRevisions(TestRepo& repo)
{
    // Parents of all commits lie in one flat list, and indexes holds where each commit's parents
    // begin. A merge M of A and B, followed by A, B and their root R, gives indexes 0, 2, 3, 4;
    // R's index equals the size of parents because it has none.
    std::vector<Sha> shas;
    std::vector<Sha> parents;
    std::vector<int64_t> indexes;
    const auto head = repo.tryGit({"rev-parse", "--verify", "-q", "HEAD"});
    std::vector<std::string> args{"log", "--topo-order", "--format=%H %P", "--branches", "--tags", "--remotes"};
    // HEAD does not resolve before the first commit, and naming it would make git log fail. When
    // it does resolve, it adds commits that only a detached HEAD reaches.
    if (head.exitCode == 0)
        args.push_back("HEAD");
    for (const auto& line : repo.lines(args)) {
        const QStringList words = q(line).split(u' ', Qt::SkipEmptyParts);
        shas.push_back(*Sha::fromString(words[0]));
        indexes.push_back(int64_t(parents.size()));
        for (qsizetype i = 1; i < words.size(); ++i)
            parents.push_back(*Sha::fromString(words[i]));
    }
    return std::make_shared<const RevisionStorage>(std::move(shas), std::move(parents), std::move(indexes), true,
                                                   false);
}

RepositoryStashesPtr readStashes(TestRepo& repo)
{
    const auto stashes = testWaitsFor([&] { return BtStashList::read(q(repo.path()), q(repo.gitDir())); });
    // A failed read looks the same as a repository without stashes.
    return std::make_shared<const RepositoryStashes>(
        stashes.ok() ? stashes.value() : std::vector<std::shared_ptr<const StashRevision>>{});
}

} // namespace

LoadedRepository loadRepository(TestRepo& repo, const QStringList& filter, const QStringList& hidden, bool hideTags)
{
    LoadedRepository loaded;
    loaded.gitModule = std::make_shared<krel::GitModule>(q(repo.path()), q(repo.gitDir()));
    loaded.data = std::make_shared<RepositoryData>();
    auto storage = ReferenceStorage::create(readTable(repo), {},
                                            ReferenceStorage::readUpstreams(branchSections(repo)), readHead(repo));
    // The hide list goes before the filter list here, the reverse of this function's parameters.
    // Both are QStringList, so the compiler would not notice a swap.
    loaded.data->references = std::make_shared<const RepositoryReferences>(storage, QStringList(), hidden, filter,
                                                                           hideTags);
    loaded.data->revisionStorage = readRevisions(repo);
    loaded.data->stashes = readStashes(repo);
    return loaded;
}

RevisionsDataSource::HeadersLoader coreHeadersLoader()
{
    return git::log::loadRevisionHeaders;
}

} // namespace krel::test
