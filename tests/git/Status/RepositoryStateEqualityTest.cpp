// Needs the reference model, which lives beside this one; compiled once both are in the tree.
#if __has_include("Git/Refs/Reference.h")

#include "Git/Refs/Reference.h"
#include "Git/Status/RepositoryState.h"

#include <gtest/gtest.h>

using namespace krel;

namespace {

using S = RepositoryState;

// Each call creates a new object, so two states built from the same arguments hold different
// pointers and are equal only if the comparison looks at the references themselves.
std::shared_ptr<const Reference> ref(const char* name, uint32_t id)
{
    return std::make_shared<const Reference>(Sha{id, 0, 0, 0, 0}, QString("refs/heads/") + name, name);
}

ChangedFile conflict(const char* path)
{
    return ChangedFile(std::nullopt, path, ChangedFile::Status::unmerged, ChangedFile::Status::unmerged, false);
}

// The amend value is the one thing that varies, so any difference between two results comes from
// it.
S rebase(std::optional<Sha> amend)
{
    return S::RebaseInProgress{ref("main", 1), ref("topic", 2), Sha{3, 0, 0, 0, 0}, 1, 4, {conflict("f")}, true,
                               amend};
}

} // namespace

TEST(RepositoryStateEquality, ComparesCaseAndPayload)
{
    EXPECT_EQ(rebase(std::nullopt), rebase(std::nullopt)); // separate reference objects, equal values
    EXPECT_FALSE(rebase(std::nullopt) == rebase(Sha{9, 0, 0, 0, 0}));

    const S ab = S::UnmergedFiles{ref("main", 1), {conflict("a"), conflict("b")}};
    const S ba = S::UnmergedFiles{ref("main", 1), {conflict("b"), conflict("a")}};
    // The same files in another order make a different state; the lists are compared element by
    // element.
    EXPECT_FALSE(ab == ba);
    EXPECT_FALSE(ab == S(S::UnmergedFiles{ref("other", 1), {conflict("a"), conflict("b")}}));

    const S bisect = S::BisectInProgress{ref("main", 1), std::nullopt};
    // A bisect state is unequal even to itself, so code that compares the old state with the new
    // one sees a change each time.
    EXPECT_FALSE(bisect == bisect);

    EXPECT_EQ(S(), S(S::Ok{}));
    EXPECT_EQ(S(S::SequencerInProgress{}), S(S::SequencerInProgress{}));
    EXPECT_FALSE(S() == S(S::SequencerInProgress{}));
    // Two different cases are unequal whatever they contain.
    EXPECT_FALSE(S(S::SquashInProgress{}) == S(S::MergeInProgress{ref("main", 1), ref("topic", 2), {}}));
}

#endif
