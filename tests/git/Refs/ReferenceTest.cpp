/*
 * Checks how full reference names become typed objects, what equality between those objects
 * covers, how a list of them sorts, and how text with digit runs compares by value. The reference
 * tests build their objects with one helper around Reference::create, apart from one dated object
 * that is created directly. Where a test needs a certain kind it casts the result down, so a wrong
 * kind shows up as a null pointer. The last test stands apart and calls compareNumerically on
 * plain strings.
 */
#include "Git/Refs/BisectMark.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Refs/Tag.h"
#include "Git/Text/NumericCompare.h"

#include <gtest/gtest.h>

using namespace krel;

namespace {

// Constants in one file are initialised from top to bottom, so the texts have to stay above the
// ids parsed from them. The parse results are dereferenced unchecked, so each text must be a full,
// valid id. The sort test also relies on A ordering before B.
const QString hexA = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
const QString hexB = QStringLiteral("bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
const Sha shaA = *Sha::fromString(QStringView(hexA));
const Sha shaB = *Sha::fromString(QStringView(hexB));

// The defaults give an inactive reference at shaA, with no upstream and no dereferenced id. The
// result is null when the name belongs to no known kind, so a test that dereferences it directly
// must pass a name that has one.
ReferencePtr make(const QString& name, const Sha& sha = shaA, const QString& dereferenced = {}, bool active = false,
                  std::optional<QString> upstream = std::nullopt)
{
    return Reference::create(sha, active, name, upstream, dereferenced, Reference::epoch());
}

} // namespace

TEST(Reference, BuildsTheKindOfEachName)
{
    auto local = std::dynamic_pointer_cast<const LocalBranch>(
        make("refs/heads/feature/login", shaA, {}, true, QStringLiteral("refs/remotes/origin/feature/login")));
    ASSERT_TRUE(local);
    EXPECT_EQ(local->name(), "feature/login");
    EXPECT_TRUE(local->isActive());
    // The remote is the first segment after refs/remotes/, so slashes in the branch name itself do
    // not matter.
    EXPECT_EQ(local->upstreamRemoteName(), "origin");
    EXPECT_EQ(local->objectName(), "refs/heads/feature/login");
    EXPECT_EQ(local->friendlyName(), "feature/login");

    auto remote = std::dynamic_pointer_cast<const RemoteBranch>(make("refs/remotes/origin/feature/login"));
    ASSERT_TRUE(remote);
    EXPECT_EQ(remote->remote(), "origin");
    EXPECT_EQ(remote->shortName(), "feature/login");
    EXPECT_EQ(remote->name(), "origin/feature/login");
    EXPECT_EQ(std::dynamic_pointer_cast<const RemoteBranch>(make("refs/remotes/origin/HEAD"))->shortName(), "HEAD");

    // A remote without a branch, or refs/heads without a name after it, yields null just as an
    // unknown namespace does.
    for (const char* none : {"refs/remotes/origin", "refs/stash", "refs/notes/commits", "HEAD", "refs/heads"})
        EXPECT_FALSE(make(none)) << none;

    // An upstream may be another local branch, and then there is no remote to name.
    EXPECT_FALSE(std::dynamic_pointer_cast<const LocalBranch>(
                     make("refs/heads/main", shaA, {}, false, QStringLiteral("refs/heads/main")))
                     ->upstreamRemoteName());
}

TEST(Reference, TagTakesAValidDereferencedIdOnly)
{
    // A valid dereferenced id becomes sha(), and the reference's own id moves to tagObjectSha().
    // Upper-case or 39-digit text counts as no dereferenced id, so the tag keeps shaA and has no
    // tag object.
    const struct {
        QString dereferenced;
        Sha sha;
        std::optional<Sha> tagObject;
    } cases[] = {
        {QString(), shaA, std::nullopt},
        {hexB, shaB, shaA},
        {hexB.toUpper(), shaA, std::nullopt},
        {hexB.left(39), shaA, std::nullopt},
    };
    for (const auto& c : cases) {
        auto tag = std::dynamic_pointer_cast<const Tag>(make("refs/tags/v1", shaA, c.dereferenced));
        ASSERT_TRUE(tag);
        EXPECT_EQ(tag->name(), "v1");
        EXPECT_EQ(tag->sha(), c.sha) << c.dereferenced.toStdString();
        EXPECT_EQ(tag->tagObjectSha(), c.tagObject) << c.dereferenced.toStdString();
    }
}

TEST(Reference, BisectMarksAbbreviateTheirIds)
{
    // Ids are cut to seven digits after the prefix: "good-" and forty c's become "good-ccccccc".
    // Only good and old marks count as good. A name of 33 x's still yields a mark, but its
    // abbreviation is empty.
    const QString id = QString(40, u'c');
    const struct {
        QString name;
        QString abbreviated;
        bool good;
    } cases[] = {
        {"bad", "bad", false},
        {"new", "new", false},
        {"good-" + id, "good-ccccccc", true},
        {"old-" + id, "old-ccccccc", true},
        {"skip-" + id, "skip-ccccccc", false},
        {QString(33, u'x'), "", false},
    };
    for (const auto& c : cases) {
        auto mark = std::dynamic_pointer_cast<const BisectMark>(make("refs/bisect/" + c.name));
        ASSERT_TRUE(mark);
        EXPECT_EQ(mark->abbreviatedName(), c.abbreviated) << c.name.toStdString();
        EXPECT_EQ(mark->isGood(), c.good) << c.name.toStdString();
    }
}

TEST(Reference, EqualityIgnoresDatesButNotActivityOrUpstream)
{
    // Differs from make("refs/heads/main") only in its date, 1000 seconds after the epoch.
    const auto dated = Reference::create(shaA, false, "refs/heads/main", std::nullopt, {},
                                         QDateTime::fromSecsSinceEpoch(1000, Qt::UTC));
    EXPECT_EQ(*make("refs/heads/main"), *dated);
    EXPECT_NE(*make("refs/heads/main"), *make("refs/heads/main", shaA, {}, true));
    EXPECT_NE(*make("refs/heads/main"), *make("refs/heads/main", shaA, {}, false, QStringLiteral("refs/remotes/o/main")));
    EXPECT_NE(*make("refs/heads/main"), *make("refs/heads/main", shaB));
    // Other kinds only compare id and name.
    EXPECT_EQ(*make("refs/tags/v1", shaA), *make("refs/tags/v1", shaA));
}

TEST(Reference, SortsNumericallyByNameThenIdThenBranchState)
{
    // The four entries for refs/heads/x differ in id, activity or upstream, so name order alone
    // cannot place them.
    QList<ReferencePtr> refs = {
        make("refs/tags/release-10"),
        make("refs/tags/release-9"),
        make("refs/remotes/origin/main"),
        make("refs/heads/release-10"),
        make("refs/heads/release-9"),
        make("refs/heads/x", shaB),
        make("refs/heads/x", shaA, {}, true),
        make("refs/heads/x", shaA, {}, false, QStringLiteral("refs/remotes/o/x")),
        make("refs/heads/x", shaA),
    };
    Reference::sort(refs);
    // Each entry is spelled out with suffixes so that equal names can be told apart: "@b" for
    // shaB, "*" for active and "^" for having an upstream.
    QStringList order;
    for (const auto& r : refs) {
        const auto* local = dynamic_cast<const LocalBranch*>(r.get());
        order << r->fullReference() + (r->sha() == shaB ? "@b" : "") +
                     (local && local->isActive() ? "*" : "") +
                     (local && local->upstreamFullReference() ? "^" : "");
    }
    // The id outranks the branch state: x@b comes after x*, even though it is neither active nor
    // tracking. Within one id the plain branch comes first, then the tracking one, then the active
    // one.
    EXPECT_EQ(order, QStringList({"refs/heads/release-9", "refs/heads/release-10", "refs/heads/x", "refs/heads/x^",
                                  "refs/heads/x*", "refs/heads/x@b", "refs/remotes/origin/main",
                                  "refs/tags/release-9", "refs/tags/release-10"}));
}

TEST(NumericCompare, ComparesDigitRunsByValue)
{
    // Leading zeros carry no weight, so a result of 0 does not mean that the texts are identical:
    // "a007" equals "a7". The row of nines has more digits than a 64-bit integer can hold, so runs
    // cannot simply be converted to one.
    const struct {
        const char* a;
        const char* b;
        Qt::CaseSensitivity cs;
        int expected;
    } cases[] = {
        {"release-9", "release-10", Qt::CaseSensitive, -1},
        {"a2b", "a2b", Qt::CaseSensitive, 0},
        {"a007", "a7", Qt::CaseSensitive, 0},
        {"B", "a", Qt::CaseSensitive, -1},
        {"B", "a", Qt::CaseInsensitive, 1},
        {"Origin2", "origin10", Qt::CaseInsensitive, -1},
        {"abc", "ab", Qt::CaseSensitive, 1},
        {"99999999999999999999999", "100000000000000000000000", Qt::CaseSensitive, -1},
        {"refs/tags/release-5966", "refs/tags/release-294", Qt::CaseSensitive, 1},
        {"v1.10", "v1.9", Qt::CaseSensitive, 1},
        {"x007", "x07", Qt::CaseSensitive, 0},
        {"a010", "a9", Qt::CaseSensitive, 1},
        {"a10b2", "a10b10", Qt::CaseSensitive, -1},
        {"Same10", "same9", Qt::CaseInsensitive, 1},
    };
    for (const auto& c : cases) {
        const int r = compareNumerically(QString::fromUtf8(c.a), QString::fromUtf8(c.b), c.cs);
        // Only the sign of the result matters, so it is reduced to -1, 0 or 1 first: 5 gives 1 - 0
        // = 1 and -5 gives 0 - 1 = -1.
        EXPECT_EQ((r > 0) - (r < 0), c.expected) << c.a << " vs " << c.b;
    }
}
