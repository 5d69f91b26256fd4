#include "GitValues/ReferenceStorage.h"
#include "support/ShaText.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace krel;

using Pair = ReferenceStorage::UpstreamTrackingReference;
using krel::test::LogCapture;
using krel::test::shaOf;

namespace {

ReferenceStorage::Table table(const QStringList& refs)
{
    ReferenceStorage::Table t;
    t.refs = refs;
    for (qsizetype i = 0; i < refs.size(); ++i)
        t.shas.append(shaOf(char('1' + i % 9)));
    t.hash = 7;
    return t;
}

GitConfigSection section(const QString& name, const QString& sub, QList<GitConfigVariable> variables)
{
    return {name, sub, std::move(variables)};
}

} // namespace

TEST(ReferenceStorage, ReadsUpstreamBindingsFromBranchSections)
{
    LogCapture log(krel::LogLevel::Warning);
    const QList<GitConfigSection> config = {
        section("branch", "topic", {{"remote", "origin"}, {"merge", "refs/heads/topic"}}),
        section("branch", "main", {{"remote", "upstream"}, {"merge", "refs/heads/dev"}, {"remote", "origin"},
                                   {"merge", "refs/heads/main"}}),
        section("branch", "bare", {{"remote", "origin"}, {"merge", "main"}}),
        section("branch", "half", {{"remote", "origin"}}),
        section("branch", "", {{"remote", "origin"}, {"merge", "refs/heads/x"}}),
        section("Branch", "caps", {{"remote", "origin"}, {"merge", "refs/heads/caps"}}),
        section("branch", "local", {{"remote", "."}, {"merge", "refs/heads/main"}}),
        section("branch", "main", {{"remote", "other"}, {"merge", "refs/heads/main"}}),
    };
    EXPECT_EQ(ReferenceStorage::readUpstreams(config),
              QList<Pair>({{"refs/heads/local", "refs/remotes/./main"},
                           {"refs/heads/main", "refs/remotes/origin/main"},
                           {"refs/heads/main", "refs/remotes/other/main"},
                           {"refs/heads/topic", "refs/remotes/origin/topic"}}));
    EXPECT_EQ(log.messages(), QStringList{"Invalid upstream binding: refs/heads/bare -> origin:main"});
}

TEST(ReferenceStorage, LaysOutKindsUpstreamsAndHead)
{
    const auto t = table({"refs/bisect/bad", "refs/heads/a", "refs/heads/main", "refs/heads/z", "refs/notes/commits",
                          "refs/remotes/origin/main", "refs/stash", "refs/tags/v1", "refs/tags/v2"});
    const QList<Pair> upstreams = {{"refs/heads/0", "refs/remotes/origin/0"},
                                   {"refs/heads/main", "refs/remotes/origin/main"},
                                   {"refs/heads/main", "refs/remotes/other/main"},
                                   {"refs/heads/y", "refs/remotes/origin/y"}};
    const auto storage = ReferenceStorage::create(t, {}, upstreams, Head::reference("refs/heads/main"));
    EXPECT_EQ(storage->localBranches(), (ReferenceStorage::Range{1, 4}));
    EXPECT_EQ(storage->remoteBranches(), (ReferenceStorage::Range{5, 6}));
    EXPECT_EQ(storage->tags(), (ReferenceStorage::Range{7, 9}));
    EXPECT_EQ(storage->upstreams(),
              (QList<std::optional<QString>>{std::nullopt, QStringLiteral("refs/remotes/origin/main"), std::nullopt}));
    EXPECT_EQ(storage->activeBranchIndex(), 2);
    EXPECT_EQ(storage->headSha(), t.shas[2]);
    EXPECT_EQ(storage->refsHash(), 7u);
}

TEST(ReferenceStorage, MatchesTheCheckedOutBranchByExactName)
{
    const auto t = table({"refs/heads/Main", "refs/heads/main"});
    for (const qsizetype index : {0, 1}) {
        const auto storage = ReferenceStorage::create(t, {}, {}, Head::reference(t.refs[index]));
        EXPECT_EQ(storage->activeBranchIndex(), index);
        EXPECT_EQ(storage->headSha(), t.shas[index]);
    }

    LogCapture log(krel::LogLevel::Warning);
    const auto unborn = ReferenceStorage::create(t, {}, {}, Head::reference("refs/heads/MAIN"));
    EXPECT_FALSE(unborn->activeBranchIndex());
    EXPECT_FALSE(unborn->headSha());
    EXPECT_EQ(log.messages(), QStringList{"Failed to find reference for active branch refs/heads/MAIN"});
}

TEST(ReferenceStorage, DetachedEmptyAndReplacedHeads)
{
    const auto empty = ReferenceStorage::create(table({}), {}, {}, Head::detached(shaOf('9')));
    EXPECT_EQ(empty->localBranches(), ReferenceStorage::Range{});
    EXPECT_EQ(empty->tags(), ReferenceStorage::Range{});
    EXPECT_TRUE(empty->upstreams().isEmpty());
    EXPECT_EQ(empty->headSha(), shaOf('9'));
    EXPECT_FALSE(ReferenceStorage::create(table({"refs/heads/a"}), {}, {}, std::nullopt)->headSha());

    const auto storage = ReferenceStorage::create(table({"refs/heads/a", "refs/heads/b"}), {},
                                                  {{"refs/heads/a", "refs/remotes/o/a"}}, Head::reference("refs/heads/b"));
    const auto replaced = storage->replacingHead(shaOf('5'));
    EXPECT_EQ(replaced->headSha(), shaOf('5'));
    EXPECT_FALSE(replaced->activeBranchIndex());
    EXPECT_EQ(replaced->refs(), storage->refs());
    EXPECT_EQ(replaced->upstreams(), storage->upstreams());
    EXPECT_EQ(replaced->upstreamsHash(), storage->upstreamsHash());
    EXPECT_EQ(replaced->headHash(), ReferenceStorage::hashOf(Head::detached(shaOf('5'))));
    EXPECT_NE(replaced->headHash(), storage->headHash());

    const auto none = storage->replacingHead(std::nullopt);
    EXPECT_FALSE(none->headSha());
    EXPECT_FALSE(none->activeBranchIndex());
    EXPECT_EQ(none->refs(), storage->refs());
}

TEST(ReferenceStorage, HashesTellInputsApart)
{
    const Pair a{"refs/heads/a", "refs/remotes/o/a"}, b{"refs/heads/b", "refs/remotes/o/b"};
    EXPECT_EQ(ReferenceStorage::hashOf(QList<Pair>{a, b}), ReferenceStorage::hashOf(QList<Pair>{a, b}));
    EXPECT_NE(ReferenceStorage::hashOf(QList<Pair>{a, b}), ReferenceStorage::hashOf(QList<Pair>{b, a}));
    EXPECT_NE(ReferenceStorage::hashOf(QList<Pair>{a}), ReferenceStorage::hashOf(QList<Pair>{}));

    const std::optional<Head> heads[] = {std::nullopt, Head::detached(shaOf('1')), Head::detached(shaOf('2')),
                                         Head::reference("refs/heads/a"), Head::reference("refs/heads/b")};
    for (size_t i = 0; i < std::size(heads); ++i) {
        for (size_t j = 0; j < std::size(heads); ++j)
            EXPECT_EQ(ReferenceStorage::hashOf(heads[i]) == ReferenceStorage::hashOf(heads[j]), i == j) << i << j;
    }
    // Ids that differ past their first word still hash apart.
    Sha late = shaOf('1');
    late.s4 ^= 1;
    EXPECT_NE(ReferenceStorage::hashOf(Head::detached(late)), ReferenceStorage::hashOf(Head::detached(shaOf('1'))));
}
