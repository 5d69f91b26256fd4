/*
 * Creates tags through git::tags::create and then asks git itself what was made. The cases cover a
 * branch and another tag as the target, given and absent messages, refused names, and signing.
 * They share one helper that passes a new monitor to each call, so no progress state carries over
 * between tags.
 */
#include "Git/Commands/Tags/Tags.h"
#include "Git/Refs/Tag.h"
#include "git/Support/OperationHelpers.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;
using krel::ResultError;

namespace {

krel::GitResult<std::monostate> createTag(const std::shared_ptr<GitModule>& module, const QString& name,
                                          const std::optional<QString>& message, const GitPoint& target)
{
    return git::tags::create(*module, name, message, target, newMonitor());
}

} // namespace

TEST(CreateTag, AnnotatedTagsAtBranchesAndTags)
{
    TestRepo repo;
    const std::string first = repo.commit("first", {{"a.txt", "1\n"}});
    repo.annotatedTag("v1", "version one", first);
    const std::string second = repo.commit("second", {{"a.txt", "2\n"}});
    const auto module = moduleOf(repo);

    const auto atBranch = createTag(module, "at-main", QStringLiteral("Release notes\n\n- \"quoted\""),
                                    localBranch(repo, "main"));
    ASSERT_TRUE(atBranch.ok()) << describe(atBranch);
    EXPECT_EQ(repo.git({"cat-file", "-t", "at-main"}), "tag\n");
    EXPECT_EQ(repo.revParse("at-main^{commit}"), second);
    // The message ends with one newline of its own; the second is the one `git tag --format`
    // prints after each entry.
    EXPECT_EQ(repo.git({"tag", "-l", "--format=%(contents)", "at-main"}), "Release notes\n\n- \"quoted\"\n\n");

    // A tag of a tag names the commit, not the other tag object.
    const Tag v1(*Sha::fromString(qs(first)), "refs/tags/v1", "v1", Reference::epoch(),
                 *Sha::fromString(qs(repo.revParse("v1"))));
    // Without a message the result is still a tag object. Its header would read `type tag` if the
    // tag object of v1 had been used as the target.
    const auto ofTag = createTag(module, "again-v1", std::nullopt, v1);
    ASSERT_TRUE(ofTag.ok()) << describe(ofTag);
    EXPECT_EQ(repo.revParse("again-v1^{}"), first);
    EXPECT_NE(repo.git({"cat-file", "-p", "again-v1"}).find("type commit\n"), std::string::npos);
    EXPECT_EQ(repo.git({"tag", "-l", "--format=%(contents)", "again-v1"}), "\n");

    // A name already taken fails with gitUnknownError, unlike the malformed names of the next
    // test, which give generic. The existing tag must keep its target.
    const auto existing = createTag(module, "v1", std::nullopt, localBranch(repo, "main"));
    ASSERT_FALSE(existing.ok());
    EXPECT_EQ(existing.error().kind, ResultError::Kind::gitUnknownError);
    EXPECT_EQ(repo.revParse("v1^{}"), first);
}

TEST(CreateTag, NamesGitWouldNotTakeAreRefused)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "1\n"}});
    const auto module = moduleOf(repo);
    // `a..b`, `a~1` and `@{u}` are revision syntax, `x.lock` ends like git's lock files, and `-d`
    // or `--list` would be read as options of `git tag`.
    for (const char* name : {"", "-d", "--list", "a..b", "with space", "x.lock", "a~1", "end/", "@{u}"}) {
        const auto result = createTag(module, QString::fromUtf8(name), QStringLiteral("m"), localBranch(repo, "main"));
        ASSERT_FALSE(result.ok()) << name;
        EXPECT_EQ(result.error().kind, ResultError::Kind::generic) << name;
    }
    EXPECT_EQ(repo.git({"tag", "-l"}), "");
    EXPECT_TRUE(createTag(module, "release/1.0-rc", QStringLiteral("m"), localBranch(repo, "main")).ok());
}

TEST(CreateTag, SignedWithTheRepositoryKey)
{
    const ThrowawayGpgKey key;
    if (key.fingerprint().empty())
        GTEST_SKIP() << key.failure();
    TestRepo repo;
    repo.commit("first", {{"a.txt", "1\n"}});
    const auto module = moduleOf(repo);
    // The key is read from the repository settings, not passed to create, so it has to be set
    // before the call.
    module->settings().modify([&](RepositorySettings::Values& values) { values.signingKey = qs(key.fingerprint()); });

    const auto created = createTag(module, "signed", QStringLiteral("signed tag"), localBranch(repo, "main"));
    ASSERT_TRUE(created.ok()) << describe(created);
    EXPECT_NE(repo.git({"cat-file", "-p", "signed"}).find("-----BEGIN PGP SIGNATURE-----"), std::string::npos);
    // `tag -v` exits with 0 only when the signature verifies, which the header text alone does not
    // show.
    EXPECT_EQ(repo.tryGit({"tag", "-v", "signed"}).exitCode, 0);
}
