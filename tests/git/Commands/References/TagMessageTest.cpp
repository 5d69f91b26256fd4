/*
 * Checks the two ways to read an annotated tag against git for-each-ref: the parsed details,
 * looked up by the id of the tag object, and the ready-made text, looked up by reference name. A
 * shared fixture holds one commit with an annotated and a light tag.
 */
#include "Git/Commands/References/TagDetails.h"
#include "git/Support/QueryHelpers.h"
#include "support/ShaText.h"

#include <gtest/gtest.h>

using namespace krel::test;

namespace {

struct TaggedRepository {
    TestRepo repo;
    TempDir outside;
    std::string tagId;
    TaggedRepository()
    {
        repo.commit("one", {{"f.txt", "f\n"}});
        // The blank line, the double space and the second body line would show a reader that
        // trims, folds or joins the message.
        repo.annotatedTag("v1.0", "Release one\n\nWith  spaces\nand lines");
        repo.tag("light");
        tagId = repo.revParse("refs/tags/v1.0");
    }
};

} // namespace

TEST(TagMessage, AnnotatedTagAgreesWithGitAlsoInALinkedWorktree)
{
    TaggedRepository fixture;
    auto& repo = fixture.repo;
    // The %0a escapes put name, email and date on lines of their own, so fields holds them as 0, 1
    // and 2.
    const auto fields = repo.lines(
        {"for-each-ref", "--format=%(taggername)%0a%(taggeremail:trim)%0a%(taggerdate:unix)", "refs/tags/v1.0"});
    repo.addWorktree(fixture.outside.file("wt"), "wt");
    TestRepo worktree = TestRepo::at(fixture.outside.file("wt"));
    // The tag is created once, and both directories must find it, because linked worktrees share
    // the objects of the main repository.
    for (TestRepo* where : {&repo, &worktree}) {
        const auto details = git::references::tagDetails(*moduleOf(*where), sha(fixture.tagId));
        ASSERT_TRUE(details.ok()) << details.error().description().toStdString();
        EXPECT_EQ(details.value().name, "v1.0");
        EXPECT_EQ(details.value().tagger.name.toStdString(), fields[0]);
        EXPECT_EQ(details.value().tagger.email.toStdString(), fields[1]);
        EXPECT_EQ(details.value().taggerDate.toSecsSinceEpoch(), std::stoll(fields[2]));
        EXPECT_EQ(details.value().message, "Release one\n\nWith  spaces\nand lines");
    }
    // A commit is no tag object.
    EXPECT_FALSE(git::references::tagDetails(*moduleOf(repo), sha(repo.revParse("HEAD"))).ok());
}

TEST(TagMessage, FallbackText)
{
    TaggedRepository fixture;
    auto& repo = fixture.repo;
    const auto module = moduleOf(repo);
    const QString text = git::references::tagMessage(*module, "refs/tags/v1.0");
    const std::string expected = repo.git(
        {"for-each-ref", "--format=%(taggername) %(taggeremail) %(taggerdate)%0a%0a%(contents)", "refs/tags/v1.0"});
    // git ends the text with line breaks; the window gets it without them.
    EXPECT_TRUE(expected.ends_with("\n\n"));
    // Adding the two line breaks back shows that nothing else was cut from the end.
    EXPECT_EQ(text.toStdString() + "\n\n", expected);
    EXPECT_TRUE(text.endsWith("and lines"));
    EXPECT_EQ(git::references::tagMessage(*module, "refs/tags/missing"), QString());
    // A name shaped like an option must not be taken as one; it gives the same empty text as a
    // missing tag.
    EXPECT_EQ(git::references::tagMessage(*module, "--format=x"), QString());
}
