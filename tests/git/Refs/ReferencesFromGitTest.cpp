/*
 * Compares the reference model with git's own answers for a real clone made by running git. Each
 * test builds its own fixture, reads the clone into a ReferenceStorage and constructs
 * RepositoryReferences from that. One test matches the items against for-each-ref, and another
 * matches the behind and ahead counts against rev-list. The last changes the clone step by step
 * and checks which of the storage's hashes follow. A storage is a snapshot, so the clone has to be
 * read again after each change.
 */
#include "CoreBindings/Walks/BtBehindAheadCounts.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Remotes/UpstreamStatusCache.h"
#include "support/CoreReferences.h"
#include "support/TestRepo.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace krel;

using krel::test::TestRepo;
using krel::test::branchSections;
using krel::test::readHead;
using krel::test::readTable;

namespace {

// The empty second argument is the list of commit dates, which these tests do not need.
// References, upstreams and head are read separately, and each has its own hash in the storage.
ReferenceStoragePtr readStorage(TestRepo& repo)
{
    return ReferenceStorage::create(readTable(repo), {}, ReferenceStorage::readUpstreams(branchSections(repo)),
                                    readHead(repo));
}

// A clone whose branches are ahead of, behind, level with, diverged from and cut off from
// their upstreams, with packed and loose references and both kinds of tags.
struct ReferencesFromGitFixture {
    TestRepo upstream{TestRepo::Kind::Normal};
    // Stays null until the constructor has run git clone, because there is no repository to open
    // before that.
    std::unique_ptr<TestRepo> clone;
    krel::test::TempDir cloneDir;

    ReferencesFromGitFixture()
    {
        upstream.commitFile("a.txt", "1", "first");
        // These branches all start at the first commit. Only behind and diverged get another
        // commit upstream, which is what the clone later falls short of.
        for (const char* b : {"behind", "level", "diverged", "gone", "release-9", "release-10", "feature/login"})
            upstream.branch(b);
        upstream.checkout("behind");
        upstream.commitFile("b.txt", "2", "upstream moves on");
        upstream.checkout("diverged");
        upstream.commitFile("d.txt", "u", "upstream side");
        // A clone checks out the branch that the source's HEAD names, so upstream has to be back
        // on main before it is cloned.
        upstream.checkout("main");

        const std::string path = cloneDir.file("clone");
        krel::test::runProgram({"git", "clone", "-q", upstream.path(), path}, cloneDir.path());
        clone = std::make_unique<TestRepo>(TestRepo::at(path));
        TestRepo& c = *clone;
        for (const char* b : {"behind", "level", "diverged", "gone"})
            c.git({"branch", "--track", b, std::string("origin/") + b});
        // Start these one commit short of their upstream's tip.
        for (const char* b : {"behind", "diverged"})
            c.git({"update-ref", std::string("refs/heads/") + b, std::string("origin/") + b + "~1"});
        // Tracks origin/level, which never moves, so the two commits below leave it exactly two
        // ahead.
        c.git({"branch", "--track", "ahead", "origin/level"});
        c.checkout("ahead");
        c.commitFile("x.txt", "x", "local work");
        c.commitFile("y.txt", "y", "more local work");
        c.checkout("diverged");
        c.commitFile("e.txt", "l", "local side");
        c.checkout("main");
        // Deletes only the remote-tracking reference. The branch's configuration stays, so gone
        // still names an upstream that no longer resolves.
        c.git({"branch", "-dr", "origin/gone"});
        // Differs from main only in case, which lets the order test show that case counts.
        c.branch("Main");
        c.branch("release-9");
        c.branch("release-10");
        c.tag("light-2");
        c.annotatedTag("v10", "ten");
        // HEAD~0 is HEAD's own commit, so both annotated tags point at the same one.
        c.annotatedTag("v9", "nine", "HEAD~0");
        // What exists by now becomes packed. The tag and the branch made after this line stay
        // loose, so reading the table has to combine both kinds of storage.
        c.git({"pack-refs", "--all"});
        c.tag("light-10");
        c.branch("feature/new");
    }
};

// One line of git's output, kept as text. The peeled id is empty unless the reference is an
// annotated tag, and the upstream is empty when none is configured.
struct ForEachRef {
    QString name;
    QString id;
    QString peeled;
    QString upstream;
};

QList<ForEachRef> forEachRef(TestRepo& repo)
{
    QList<ForEachRef> refs;
    for (const auto& line : repo.lines({"for-each-ref", "--format=%(refname) %(objectname) %(*objectname) %(upstream)"})) {
        // split keeps empty parts by default, so a missing peeled id leaves an empty field in its
        // place and the upstream stays at index 3.
        const QStringList f = QString::fromStdString(line).split(u' ');
        // The model leaves out a remote's HEAD, so it must be dropped here too or the sizes would
        // differ by one.
        if (f[0] == u"refs/remotes/origin/HEAD")
            continue;
        refs.append({f[0], f[1], f[2], f[3]});
    }
    return refs;
}

} // namespace

TEST(ReferencesFromGit, ModelEqualsForEachRef)
{
    ReferencesFromGitFixture f;
    TestRepo& repo = *f.clone;
    // The lists are the pinned, hidden and filtered names, in that order. An entry ending in a
    // slash covers everything below it, and refs/heads/missing names no branch in the clone.
    const RepositoryReferences refs(readStorage(repo), {"refs/heads/ahead", "refs/heads/missing"},
                                    {"refs/tags/light-2", "refs/remotes/origin/"}, {"refs/heads/release-9"}, false);

    const auto expected = forEachRef(repo);
    // Reference names are unique, so equal sizes together with the lookup of each item below show
    // that nothing is missing or extra.
    ASSERT_EQ(refs.items().size(), expected.size());
    QMap<QString, ForEachRef> byName;
    for (const auto& e : expected)
        byName.insert(e.name, e);
    for (const auto& item : refs.items()) {
        SCOPED_TRACE(item->fullReference().toStdString());
        ASSERT_TRUE(byName.contains(item->fullReference()));
        const ForEachRef& e = byName[item->fullReference()];
        if (const auto* tag = dynamic_cast<const Tag*>(item.get())) {
            EXPECT_TRUE(e.name.startsWith("refs/tags/"));
            // The offsets skip the namespace: "refs/tags/" has 10 characters, "refs/heads/" 11 and
            // "refs/remotes/" 13.
            EXPECT_EQ(tag->name(), e.name.mid(10));
            if (e.peeled.isEmpty()) {
                EXPECT_EQ(tag->sha().hexString(), e.id);
                EXPECT_FALSE(tag->tagObjectSha());
            } else {
                // For an annotated tag, git's object name is the tag object and the peeled id is
                // its target. The model exposes them the other way round, with the target as
                // sha().
                EXPECT_EQ(tag->sha().hexString(), e.peeled);
                ASSERT_TRUE(tag->tagObjectSha());
                EXPECT_EQ(tag->tagObjectSha()->hexString(), e.id);
            }
        } else if (const auto* local = dynamic_cast<const LocalBranch*>(item.get())) {
            EXPECT_EQ(local->name(), e.name.mid(11));
            EXPECT_EQ(local->sha().hexString(), e.id);
            EXPECT_EQ(local->upstreamFullReference().value_or(QString()), e.upstream);
            EXPECT_EQ(local->isActive(), local->name() == "main");
        } else if (const auto* remote = dynamic_cast<const RemoteBranch*>(item.get())) {
            EXPECT_EQ(remote->name(), e.name.mid(13));
            EXPECT_EQ(remote->remote(), "origin");
            EXPECT_EQ(remote->sha().hexString(), e.id);
        } else {
            ADD_FAILURE() << "unexpected kind";
        }
    }

    QStringList order;
    for (const auto& item : refs.items())
        order.append(item->fullReference());
    // indexOf gives -1 for an absent name. Requiring the first index to be at least 0 and below
    // the second makes the check fail when either name is absent.
    const auto before = [&](const char* a, const char* b) { return order.indexOf(a) >= 0 && order.indexOf(a) < order.indexOf(b); };
    EXPECT_TRUE(before("refs/heads/release-9", "refs/heads/release-10"));
    EXPECT_TRUE(before("refs/remotes/origin/release-9", "refs/remotes/origin/release-10"));
    EXPECT_TRUE(before("refs/tags/light-2", "refs/tags/light-10"));
    EXPECT_TRUE(before("refs/tags/v9", "refs/tags/v10"));
    EXPECT_TRUE(before("refs/heads/Main", "refs/heads/main"));
    // The last local branch comes before the first remote one, and the last remote branch before
    // the first tag, so the three groups do not mix.
    EXPECT_TRUE(before("refs/heads/release-10", "refs/remotes/origin/behind"));
    EXPECT_TRUE(before("refs/remotes/origin/release-10", "refs/tags/light-2"));

    ASSERT_TRUE(refs.activeBranch());
    EXPECT_EQ(refs.activeBranch()->fullReference(), "refs/heads/main");
    // The pin for refs/heads/missing is dropped because no item matches it.
    EXPECT_EQ(refs.pinned(), QSet<QString>{"refs/heads/ahead"});
    EXPECT_EQ(refs.filterState("refs/heads/release-9"), ReferenceFilterState::Filter);
    EXPECT_EQ(refs.filterState("refs/tags/light-2"), ReferenceFilterState::Hide);
    // Hidden through the entry "refs/remotes/origin/", not by its own name, hence the inherited
    // state.
    EXPECT_EQ(refs.filterState("refs/remotes/origin/level"), ReferenceFilterState::InheritedHide);
    EXPECT_EQ(refs.filterState("refs/heads/level"), ReferenceFilterState::None);
    // Upstream has main and seven more branches. Without the deleted origin/gone, seven of the
    // eight remain, and origin/HEAD is not counted.
    EXPECT_EQ(refs.remoteBranches().size(), 7);
}

TEST(ReferencesFromGit, UpstreamStatusEqualsRevList)
{
    ReferencesFromGitFixture f;
    TestRepo& repo = *f.clone;
    const RepositoryReferences refs(readStorage(repo), {}, {}, {}, false);
    // Three steps: pair the branches with their upstreams, count commits for the pairs, then join
    // the counts back to the branches. The last step needs the same pairing that the counts were
    // read for.
    auto pairing = UpstreamStatusCache::pair(refs);
    const auto counts = BtBehindAheadCounts::read(QString::fromStdString(repo.gitDir()), pairing.pairs);
    ASSERT_TRUE(counts.ok());
    const auto cache = UpstreamStatusCache::withCounts(pairing, counts.value());

    const auto& statuses = cache.upstreamStatusCache();
    QStringList tracking;
    for (const auto& branch : refs.localBranches()) {
        // A branch without an upstream has no entry at all, unlike gone, whose entry is {-1, -1}.
        if (!branch->upstreamFullReference()) {
            EXPECT_FALSE(statuses.contains(branch->fullReference()));
            continue;
        }
        const std::string name = branch->name().toStdString();
        SCOPED_TRACE(name);
        ASSERT_TRUE(statuses.contains(branch->fullReference()));
        const UpstreamStatus status = statuses[branch->fullReference()];
        // With three dots, the left count is the commits only on the branch and the right count
        // those only on its upstream. The command fails when @{u} does not resolve, which is
        // expected for gone alone.
        const auto revList = repo.tryGit({"rev-list", "--left-right", "--count", name + "..." + name + "@{u}"});
        if (revList.exitCode != 0) {
            EXPECT_EQ(name, "gone");
            EXPECT_EQ(status, (UpstreamStatus{-1, -1}));
            EXPECT_EQ(status.description(), "");
            continue;
        }
        const QStringList counted = QString::fromStdString(revList.out).trimmed().split(u'\t');
        // UpstreamStatus takes behind first, while rev-list prints ahead first, so the counts are
        // swapped: "2\t0" for ahead becomes {0, 2} and reads "2↑".
        EXPECT_EQ(status, (UpstreamStatus{counted[1].toInt(), counted[0].toInt()}));
        tracking.append(branch->name() + ":" + status.description());
    }
    // Sorted so that the check does not depend on the model's branch order. Level branches have an
    // empty description, so only the name and colon remain.
    tracking.sort();
    EXPECT_EQ(tracking, QStringList({"ahead:2↑", "behind:1↓", "diverged:1↓1↑", "level:", "main:"}));
}

TEST(ReferencesFromGit, UnchangedRepositoryKeepsItsHashes)
{
    ReferencesFromGitFixture f;
    TestRepo& repo = *f.clone;
    // Two separate reads of an unchanged clone must agree in all three hashes and give equal
    // models.
    const auto first = readStorage(repo);
    const auto second = readStorage(repo);
    EXPECT_EQ(first->refsHash(), second->refsHash());
    EXPECT_EQ(first->upstreamsHash(), second->upstreamsHash());
    EXPECT_EQ(first->headHash(), second->headHash());
    EXPECT_EQ(RepositoryReferences(first, {}, {}, {}, false), RepositoryReferences(second, {}, {}, {}, false));

    // Moves one branch and returns to main, so that only the reference table differs from the
    // first read. Staying on level would change the head hash as well.
    repo.checkout("level");
    repo.commitFile("z.txt", "z", "one more");
    repo.checkout("main");
    const auto moved = readStorage(repo);
    EXPECT_NE(moved->refsHash(), first->refsHash());
    EXPECT_EQ(moved->upstreamsHash(), first->upstreamsHash());
    EXPECT_EQ(moved->headHash(), first->headHash());
    EXPECT_NE(RepositoryReferences(moved, {}, {}, {}, false), RepositoryReferences(first, {}, {}, {}, false));

    // Changes only the configuration, and the upstreams hash has to notice it.
    repo.git({"branch", "--unset-upstream", "behind"});
    EXPECT_NE(readStorage(repo)->upstreamsHash(), first->upstreamsHash());
    repo.checkout("level");
    EXPECT_NE(readStorage(repo)->headHash(), first->headHash());
}
