/*
 * Exercises RepositoryReferences on small hand-made tables, with no repository on disk. A helper
 * turns pairs of name and digit into a ReferenceStorage, and the tests construct the model from it
 * with lists of pinned, hidden and filtered names and a flag that turns the filter on. They cover
 * which references become items and in what order, how overlapping hide and filter entries
 * resolve, and which differences make two models unequal.
 */
#include "Git/Refs/RepositoryReferences.h"
#include "support/ShaText.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace krel;

using krel::test::LogCapture;
using krel::test::shaOf;
using State = ReferenceFilterState;

namespace {

// References given the same digit share an id. The storage is always told that refs/heads/main
// tracks refs/remotes/origin/main, even when the table lacks one of them. Dates, when given,
// follow the order of the table.
ReferenceStoragePtr storageOf(const QList<std::pair<QString, char>>& refs, const std::optional<Head>& head = std::nullopt,
                              const QList<QDateTime>& dates = {})
{
    ReferenceStorage::Table t;
    for (const auto& [name, digit] : refs) {
        // Names and ids are parallel lists matched by position, so both must grow together.
        t.refs.append(name);
        t.shas.append(shaOf(digit));
    }
    return ReferenceStorage::create(t, dates, {{"refs/heads/main", "refs/remotes/origin/main"}}, head);
}

// The auto parameter makes this a template, so it accepts the mixed item list as well as the lists
// of a single kind.
QStringList referenceNames(const auto& list)
{
    QStringList out;
    for (const auto& r : list)
        out.append(r->fullReference());
    return out;
}

} // namespace

TEST(RepositoryReferences, BuildsSortedItemsAndSkipsWhatIsNotShown)
{
    // Has to exist before the model is built, because building it is what logs the warning checked
    // below.
    LogCapture log(krel::LogLevel::Warning);
    // topic-10 stands before topic-9 here, as in plain text order, so the expected order shows
    // that the model sorts by number.
    const auto storage = storageOf({{"refs/heads/main", '1'},
                                    {"refs/heads/topic-10", '2'},
                                    {"refs/heads/topic-9", '2'},
                                    {"refs/notes/commits", '3'},
                                    {"refs/remotes/origin/HEAD", '1'},
                                    {"refs/remotes/origin/main", '1'},
                                    {"refs/stash", '4'},
                                    {"refs/tags/v1", '2'}},
                                   Head::reference("refs/heads/main"));
    const RepositoryReferences refs(storage, {}, {}, {}, false);
    EXPECT_EQ(referenceNames(refs.items()), QStringList({"refs/heads/main", "refs/heads/topic-9", "refs/heads/topic-10",
                                               "refs/remotes/origin/main", "refs/tags/v1"}));
    EXPECT_EQ(referenceNames(refs.localBranches()), QStringList({"refs/heads/main", "refs/heads/topic-9", "refs/heads/topic-10"}));
    EXPECT_EQ(referenceNames(refs.remoteBranches()), QStringList({"refs/remotes/origin/main"}));
    EXPECT_EQ(referenceNames(refs.tags()), QStringList({"refs/tags/v1"}));
    // The stash and the remote's HEAD are left out silently. Only the notes reference is reported,
    // and only once.
    EXPECT_EQ(log.messages(), QStringList{"Cannot parse reference refs/notes/commits"});

    ASSERT_TRUE(refs.activeBranch());
    EXPECT_EQ(refs.activeBranch()->fullReference(), "refs/heads/main");
    EXPECT_EQ(refs.activeBranch()->upstreamFullReference(), "refs/remotes/origin/main");
    int active = 0;
    // Adds true as 1, so the sum is the number of active branches.
    for (const auto& b : refs.localBranches())
        active += b->isActive();
    EXPECT_EQ(active, 1);
    // The head names a branch, and its id is looked up in the table: refs/heads/main has digit 1.
    EXPECT_EQ(refs.headSha(), shaOf('1'));

    // Every item without dates is dated at the epoch.
    for (const auto& r : refs.items())
        EXPECT_EQ(r->committerDate(), Reference::epoch());

    // Positions per id, ascending: main and origin/main on '1'; topic-9, topic-10 and v1 on '2'.
    EXPECT_EQ(refs.referencesBySha().value(shaOf('1')), (QList<quint32>{0, 3}));
    EXPECT_EQ(refs.referencesBySha().value(shaOf('2')), (QList<quint32>{1, 2, 4}));
}

TEST(RepositoryReferences, FilterHideAndPinStates)
{
    const auto storage = storageOf({{"refs/heads/feature/a", '1'},
                                    {"refs/heads/feature/b", '1'},
                                    {"refs/heads/main", '1'},
                                    {"refs/tags/v1", '1'}});
    // Several names appear in both the hide and the filter list, directly or through a prefix, to
    // show which one wins. refs/heads/gone and refs/heads/nothing match no reference.
    const RepositoryReferences refs(storage, {"refs/heads/main", "refs/heads/gone"},
                                    {"refs/heads/feature/b", "refs/tags/", "refs/heads/nothing"},
                                    {"refs/heads/feature/", "refs/heads/feature/b", "refs/tags/v1", "refs/tags/"}, true);
    // Hiding beats filtering, even when the hide comes from a prefix and the filter names the
    // reference itself, as for v1. Matching prefixes get entries of their own. main and the
    // unmatched refs/heads/nothing get none.
    const QHash<QString, State> expected = {
        {"refs/heads/feature/a", State::InheritedFilter},
        {"refs/heads/feature/b", State::Hide},
        {"refs/tags/v1", State::InheritedHide},
        {"refs/heads/feature/", State::Filter},
        {"refs/tags/", State::Hide},
    };
    EXPECT_EQ(refs.filter(), expected);
    EXPECT_TRUE(refs.isFilterEnabled());
    EXPECT_TRUE(refs.isHideEnabled());
    // pinned() keeps only names that exist, while pinnedReferences() returns the list as it was
    // given.
    EXPECT_EQ(refs.pinned(), QSet<QString>{"refs/heads/main"});
    EXPECT_EQ(refs.pinnedReferences(), QStringList({"refs/heads/main", "refs/heads/gone"}));
    // The items are feature/a, feature/b and main, in that order. isFiltered is true for a
    // reference that the filter picks, so main, which no entry covers, gives false.
    EXPECT_TRUE(refs.isFiltered(*refs.items()[0]));
    EXPECT_TRUE(refs.isHidden(*refs.items()[1]));
    EXPECT_FALSE(refs.isHidden(*refs.items()[2]));
    EXPECT_FALSE(refs.isFiltered(*refs.items()[2]));

    // Hiding counts as enabled as soon as the list has an entry, even if it matches nothing and
    // the state map stays empty.
    const RepositoryReferences unmatched(storage, {}, {"refs/heads/none"}, {}, false);
    EXPECT_TRUE(unmatched.isHideEnabled());
    EXPECT_FALSE(unmatched.isFilterEnabled());
    EXPECT_TRUE(unmatched.filter().isEmpty());
}

TEST(RepositoryReferences, EqualityFollowsShownContentAndSettings)
{
    const QList<std::pair<QString, char>> table = {{"refs/heads/a", '1'}, {"refs/heads/main", '2'}};
    const QList<QDateTime> dates = {QDateTime::fromSecsSinceEpoch(5, Qt::UTC), QDateTime::fromSecsSinceEpoch(6, Qt::UTC)};
    // The baseline for the comparisons below, each of which changes one thing.
    const RepositoryReferences base(storageOf(table, Head::reference("refs/heads/main")), {"refs/heads/a", "refs/heads/main"}, {}, {}, false);
    // Commit dates alone do not make two models unequal.
    EXPECT_EQ(base, RepositoryReferences(storageOf(table, Head::reference("refs/heads/main"), dates),
                                         {"refs/heads/a", "refs/heads/main"}, {}, {}, false));
    // The same pins in another order do make a difference.
    EXPECT_NE(base, RepositoryReferences(storageOf(table, Head::reference("refs/heads/main")),
                                         {"refs/heads/main", "refs/heads/a"}, {}, {}, false));
    EXPECT_NE(base, RepositoryReferences(storageOf(table, Head::reference("refs/heads/a")),
                                         {"refs/heads/a", "refs/heads/main"}, {}, {}, false));
    EXPECT_NE(base, RepositoryReferences(storageOf({{"refs/heads/a", '3'}, {"refs/heads/main", '2'}},
                                                   Head::reference("refs/heads/main")),
                                         {"refs/heads/a", "refs/heads/main"}, {}, {}, false));
    // The filter flag counts even though the filter list is empty.
    EXPECT_NE(base, RepositoryReferences(storageOf(table, Head::reference("refs/heads/main")),
                                         {"refs/heads/a", "refs/heads/main"}, {}, {}, true));
    EXPECT_EQ(RepositoryReferences::empty(), RepositoryReferences(ReferenceStorage::empty(), {}, {}, {}, false));
}
