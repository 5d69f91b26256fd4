/*
 * Times two pieces of reference-list work on generated data: building the grouped reference list,
 * and finding issue links in commit messages. The table, upstream pairs and link rules are made
 * before the timed loops. Each timed pass of the first benchmark then goes from raw table through
 * ReferenceStorage to RepositoryReferences, so both steps count.
 */
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Settings/BugtrackerCollection.h"

#include <benchmark/benchmark.h>

using namespace krel;

namespace {

// A table shaped like a large repository's: branches, remote branches and tags in name order.
ReferenceStorage::Table syntheticTable(int perKind)
{
    ReferenceStorage::Table table;
    for (const char* prefix : {"refs/heads/topic-", "refs/remotes/origin/topic-", "refs/tags/release-"}) {
        QStringList names;
        for (int i = 0; i < perKind; ++i)
            names.append(QString::fromLatin1(prefix) + QString::number(i));
        // Text order, not number order: "topic-10" comes before "topic-2". The prefixes are
        // already in order, so sorting within each one leaves the whole table sorted.
        names.sort();
        for (const QString& name : std::as_const(names)) {
            table.refs.append(name);
            const uint32_t n = uint32_t(table.shas.size());
            // The row number in the last word keeps every sha distinct; the product wraps at 32
            // bits, so neighbouring rows get first words far apart.
            table.shas.append(Sha{n * 2654435761u, n, 0, 0, n});
            table.tagObjectShas.append(Sha{});
        }
    }
    return table;
}

void BM_BuildRepositoryReferences(benchmark::State& state)
{
    const auto table = syntheticTable(int(state.range(0)));
    QList<ReferenceStorage::UpstreamTrackingReference> upstreams;
    for (int i = 0; i < state.range(0); i += 2)
        upstreams.append({QStringLiteral("refs/heads/topic-%1").arg(i), QStringLiteral("refs/remotes/origin/topic-%1").arg(i)});
    // The loop made these in number order, which differs from name order once numbers vary in
    // length.
    std::sort(upstreams.begin(), upstreams.end(), [](const auto& a, const auto& b) { return a.local < b.local; });
    for (auto _ : state) {
        const auto storage = ReferenceStorage::create(table, {}, upstreams, Head::reference("refs/heads/topic-1"));
        RepositoryReferences refs(storage, {"refs/heads/topic-1"}, {"refs/tags/"}, {"refs/heads/topic-2"}, false);
        benchmark::DoNotOptimize(refs.items().size());
    }
    state.SetItemsProcessed(state.iterations() * table.refs.size());
}
BENCHMARK(BM_BuildRepositoryReferences)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_IssueLinks(benchmark::State& state)
{
    const BugtrackerCollection rules({BugtrackerLinkDefinition::create("gh", BugtrackerLinkDefinition::Level::Shared,
                                                                       QStringLiteral("#(\\d+)"),
                                                                       QStringLiteral("https://example.com/issues/$1")),
                                      BugtrackerLinkDefinition::create("jira", BugtrackerLinkDefinition::Level::Shared,
                                                                       QStringLiteral("\\b([A-Z]+-\\d+)\\b"),
                                                                       QStringLiteral("https://jira.example.com/browse/$1"))});
    QString message;
    for (int i = 0; i < 200; ++i)
        message += QStringLiteral("Fix #%1 and KREL-%1 in the reference sorting code.\n").arg(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(rules.links(message, true).size());
    // size() counts UTF-16 units of two bytes each, hence the factor.
    state.SetBytesProcessed(state.iterations() * message.size() * 2);
}
BENCHMARK(BM_IssueLinks)->Unit(benchmark::kMicrosecond);

} // namespace
