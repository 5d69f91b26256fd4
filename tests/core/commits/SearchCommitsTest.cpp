/*
 * Runs bt_search_commits over commits of a test repository and checks which ids come back, in
 * which order and with which error. The search helper turns hex ids into the C arrays, owns the
 * cancellation token for one call and returns the matches as hex again. The tests cover matching
 * against id, author and message, authors renamed by a mailmap, and calls that fail or are
 * canceled.
 */
#include "core/walk/HistoryRepo.h"
#include "core/LastError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

using krel::test::lastError;

using namespace krel::test;

namespace {

struct Searched {
    BtResult status{};
    std::vector<std::string> ids;
};

// The token lives for one call. It is canceled before the search begins, so the outcome does not
// depend on timing. Ids in known are passed as matches already found.
Searched search(TestRepo& repo, const std::vector<std::string>& ids, const std::string& query,
                const std::vector<std::string>& known = {}, bool cancel = false)
{
    const auto oids = btOids(ids);
    const auto knownOids = btOids(known);
    BtCancellationToken token = bt_cancellation_token_new();
    if (cancel)
        bt_cancellation_token_cancel(&token);
    BtArray out{};
    Searched s;
    s.status = bt_search_commits(repo.path().c_str(), repo.gitDir().c_str(), oids.data(), oids.size(), query.c_str(),
                                 knownOids.data(), knownOids.size(), &token, &out);
    // The array is read and freed only on success; after a failure ids stays empty.
    if (s.status.rawValue == BT_OK) {
        for (uint64_t i = 0; i < out.count; ++i)
            s.ids.push_back(hexOf(static_cast<const BtOid*>(out.items)[i]));
        bt_free_array(&out);
    }
    bt_cancellation_token_free(&token);
    return s;
}

} // namespace

TEST(SearchCommits, Queries)
{
    TestRepo repo;
    repo.git({"commit", "-q", "--allow-empty", "--author=Alice Smith <alice@example.org>", "-m",
              "Fix the parser\n\nThe body mentions Zebra."});
    const std::string alice = repo.revParse("HEAD");
    repo.git({"commit", "-q", "--allow-empty", "--author=Bob <bob@example.org>", "-m", "Add \xc3\xa9l\xc3\xa8ve support"});
    const std::string bob = repo.revParse("HEAD");
    // The bytes are stored as given, and git records the encoding in the commit. \xe9 is é in
    // ISO-8859-1, so the UTF-8 queries below match only if the text is decoded first.
    repo.git({"-c", "i18n.commitEncoding=ISO-8859-1", "commit", "-q", "--allow-empty",
              "--author=Ren\xe9 <rene@example.org>", "-m", "caf\xe9"});
    const std::string rene = repo.revParse("HEAD");
    const std::vector<std::string> all{alice, bob, rene};
    // An id is matched by its beginning, and capital hex digits must work as well as small ones.
    std::string upperPrefix = bob.substr(0, 7);
    std::transform(upperPrefix.begin(), upperPrefix.end(), upperPrefix.begin(), ::toupper);

    // The author is searched as one text, "name <email>", which is why "EXAMPLE.ORG>" and
    // "ren\xc3\xa9 <" match across its punctuation. Letter case is ignored, and an empty query
    // matches every commit given.
    struct Case {
        std::string query;
        std::vector<std::string> expected;
    } cases[] = {
        {upperPrefix, {bob}},
        {"alice smith", {alice}},
        {"EXAMPLE.ORG>", {alice, bob, rene}},
        {"zebra", {alice}},          // a word of the body
        {"krel test", {}},           // the committer is never searched
        {"\xc3\x89L\xc3\x88VE", {bob}}, // non-ASCII capitals are lowered first
        {"CAF\xc3\x89", {rene}},     // Windows-1252 text is decoded
        {"ren\xc3\xa9 <", {rene}},
        {"", {alice, bob, rene}},
    };
    for (const auto& c : cases) {
        const Searched s = search(repo, all, c.query);
        ASSERT_EQ(s.status.rawValue, BT_OK) << lastError();
        EXPECT_EQ(s.ids, c.expected) << c.query;
    }
    // Order and repeats of the input are kept; known matches are not read at all.
    const std::string missing(40, 'f');
    // No object has the id of forty f's. If it were looked up, the call would fail as it does for
    // the missing id in FailuresAndCancellation; being known, it is returned in its place instead.
    EXPECT_EQ(search(repo, {rene, alice, rene, missing}, "e", {missing}).ids,
              (std::vector<std::string>{rene, alice, rene, missing}));
}

TEST(SearchCommits, AuthorsAsTheMailmapShowsThem)
{
    TestRepo repo;
    repo.git({"commit", "-q", "--allow-empty", "--author=Al <al@old.example>", "-m", "one"});
    const std::string renamed = repo.revParse("HEAD");
    repo.git({"commit", "-q", "--allow-empty", "--author=Bea <bea@example.org>", "-m", "two"});
    const std::string kept = repo.revParse("HEAD");
    // Written after both commits and not committed, so the mapping can only come from the working
    // directory. The line gives the new name and email first, then the old email that it replaces.
    repo.write(".mailmap", "Alice Smith <alice@example.org> <al@old.example>\n");

    struct Case {
        std::string query;
        std::vector<std::string> expected;
    } cases[] = {
        {"alice smith", {renamed}},          // the name the list shows
        {"alice@example.org", {renamed}},
        {"al <al@old.example>", {renamed}}, // the identity as written still matches
        {"bea <bea@", {kept}},               // authors the mailmap leaves alone
    };
    for (const auto& c : cases) {
        const Searched s = search(repo, {renamed, kept}, c.query);
        ASSERT_EQ(s.status.rawValue, BT_OK) << lastError();
        EXPECT_EQ(s.ids, c.expected) << c.query;
    }
}

TEST(SearchCommits, FailuresAndCancellation)
{
    TestRepo repo;
    const std::string head = repo.commit("one");
    // With no ids to look at, even a canceled token leaves the result a success.
    const Searched empty = search(repo, {}, "x", {}, true);
    EXPECT_EQ(empty.status.rawValue, BT_OK);
    EXPECT_TRUE(empty.ids.empty());

    // The same token with a single id stops the search, and the error text quotes the query.
    EXPECT_EQ(search(repo, {head}, "zz", {}, true).status.rawValue, BT_CANCELED);
    EXPECT_EQ(lastError(), "search commits for 'zz': search commits: canceled");

    // The first commit is readable and does not match; the missing second one fails the search as
    // a whole, so no partial result comes back.
    EXPECT_EQ(search(repo, {head, std::string(40, 'c')}, "zz").status.rawValue, BT_FAILED);
    EXPECT_EQ(lastError(), "search commits for 'zz': search commits: find object " + std::string(40, 'c'));
    EXPECT_EQ(search(repo, {repo.revParse("HEAD^{tree}")}, "zz").status.rawValue, BT_FAILED);
    EXPECT_EQ(lastError(), "search commits for 'zz': search commits: not a commit object");
}
