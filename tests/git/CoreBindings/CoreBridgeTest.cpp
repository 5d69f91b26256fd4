/*
 * Runs the C++ wrappers around the core library on temporary repositories and compares what they
 * return with git's own output. A raw walk record is filled by the core, converted to a storage
 * and then freed; the other reads go through functions that answer with a value or a ResultError.
 * The failure tests break HEAD or use an empty directory and follow the core's error message into
 * the result text and the log. That message stays pending until a conversion takes it, so the
 * order of calls matters there.
 */
#include "CoreBindings/BtError.h"
#include "CoreBindings/Files/BtGitConfigFile.h"
#include "CoreBindings/References/BtHeadRecord.h"
#include "CoreBindings/References/BtReferenceList.h"
#include "CoreBindings/References/BtStashList.h"
#include "CoreBindings/Walks/BtBehindAheadCounts.h"
#include "CoreBindings/Walks/BtCommitterTimes.h"
#include "CoreBindings/Walks/BtRevisionHeaderList.h"
#include "CoreBindings/Walks/BtRevisionWalk.h"
#include "CoreBindings/Walks/CommitGraphCache.h"
#include "Git/Refs/ReadHead.h"
#include "Git/Repository/GitModule.h"
#include "support/ShaText.h"
#include "support/LogCapture.h"
#include "support/TestRepo.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <set>

using namespace krel;

using krel::ResultError;
using krel::test::LogCapture;
using krel::test::TestRepo;
using krel::test::q;
using krel::test::sha;

namespace {


// A walk from every branch tip through the core, turned into a storage by the bridge.
RevisionStoragePtr walkAll(TestRepo& repo, const CommitGraphCache& cache)
{
    std::vector<BtOid> starts;
    for (const auto& tip : repo.lines({"for-each-ref", "--format=%(objectname)", "refs/heads"}))
        starts.push_back(sha(tip).toBt());
    BtCancellationToken token = bt_cancellation_token_new();
    // Starts zeroed, so the record holds null pointers and zero counts until the core fills it.
    BtRevisions revisions{};
    const BtResult status = bt_get_revisions(repo.gitDir().c_str(), starts.data(), starts.size(), false, 10000, 1,
                                             nullptr, 0, cache.handle(), &token, &revisions);
    bt_cancellation_token_free(&token);
    // EXPECT and not ASSERT: the function returns a value, and the record below has to be freed
    // after a failure too.
    EXPECT_EQ(status.rawValue, uint32_t(BT_OK));
    auto storage = BtRevisionWalk::storage(revisions, true, false);
    // The storage holds exactly the record's commits, row by row.
    if (storage) {
        // A count mismatch does not stop the function, hence both bounds in the loop. offsets[i]
        // is the place in oids where the commit of row i stands.
        EXPECT_EQ((*storage)->count(), revisions.offset_count);
        for (uint64_t i = 0; i < revisions.offset_count && i < (*storage)->count(); ++i)
            EXPECT_EQ((*storage)->shas()[i], Sha::fromBt(revisions.oids[revisions.offsets[i]]));
    }
    // Comes after the comparison, which still reads oids and offsets.
    bt_free_revisions(&revisions);
    // A failed conversion comes back as null, which the callers check.
    return storage.value_or(nullptr);
}

void writeHead(TestRepo& repo, const std::string& content) { repo.write(".git/HEAD", content); }

} // namespace

TEST(CoreBridge, StorageFromARealWalkMatchesGit)
{
    TestRepo repo;
    repo.commit("root");
    repo.branch("side");
    repo.commit("main one");
    repo.checkout("side");
    repo.commit("side one");
    repo.checkout("main");
    // The merge gives one commit two parents. Entries keep parents in a vector behind their
    // commit, so the order of the parents is compared too.
    repo.merge({"side"}, "merge side");
    repo.commit("tip");
    auto module = moduleOf(repo);
    const CommitGraphCache cache(module->path());

    const auto storage = walkAll(repo, cache);
    ASSERT_TRUE(storage);
    // Sets, because the walk and rev-list may list the commits in different orders.
    std::set<std::vector<Sha>> walked;
    auto rows = storage->iterator();
    while (auto handle = rows.next()) {
        std::vector<Sha> entry{storage->sha(*handle)};
        for (auto parents = storage->parentsOf(handle->index()); auto parent = parents.next();)
            entry.push_back(*parent);
        walked.insert(entry);
    }
    std::set<std::vector<Sha>> expected;
    for (const auto& line : repo.lines({"rev-list", "--all", "--parents"})) {
        std::vector<Sha> entry;
        // Ids are 40 characters with a space between them, hence steps of 41: the merge's line has
        // ids at 0, 41 and 82, the root's just one at 0.
        for (size_t pos = 0; pos < line.size(); pos += 41)
            entry.push_back(sha(line.substr(pos, 40)));
        expected.insert(entry);
    }
    EXPECT_EQ(walked, expected);
    // A commit walked twice would vanish in the set; comparing the sizes catches it.
    EXPECT_EQ(walked.size(), storage->count());

    // A refresh builds a new storage; its handles do not name rows of the old one.
    RevisionStoragePtr next;
    // Two walks can end up with equal gen values, so walk again until they differ. Null from a
    // failed walk ends the loop and trips the assertion below.
    do
        next = walkAll(repo, cache);
    while (next && next->gen() == storage->gen());
    ASSERT_TRUE(next);
    // Row 0 holds the same commit in both storages, yet the handles must differ because they
    // belong to different ones.
    EXPECT_NE(next->handle(0), storage->handle(0));
    EXPECT_EQ(next->shas(), storage->shas());
}

TEST(CoreBridge, StashesAndHeadersMatchGit)
{
    TestRepo repo;
    repo.commit("base", {{"f", "1\n"}});
    repo.write("f", "2\n");
    repo.stash("first");
    // A commit between the two stashes gives them different first parents.
    repo.commit("subject\n\nbody", {{"g", "1\n"}});
    repo.write("f", "3\n");
    repo.stash("second");

    const auto stashes = BtStashList::read(q(repo.path()), q(repo.gitDir()));
    ASSERT_TRUE(stashes.ok());
    const auto lines = repo.lines({"stash", "list", "--format=%H %P%x09%s%x09%an%x09%at"});
    ASSERT_EQ(stashes.value().size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& item = *stashes.value()[i];
        SCOPED_TRACE(lines[i]);
        // Each line is the stash's id, a space and its parents, then subject, author and time
        // after tabs. The first parent therefore starts at 41, and further parents are ignored.
        // Git lists the newest stash first, so i is also the number in stash@{i}.
        EXPECT_EQ(item.sha(), sha(lines[i].substr(0, 40)));
        EXPECT_EQ(item.firstParent(), sha(lines[i].substr(41, 40)));
        EXPECT_EQ(item.reflogName(), QString("stash@{%1}").arg(i));
        const QStringList fields = q(lines[i]).split('\t');
        // The stored message may end in a line feed that %s does not print.
        EXPECT_EQ(item.header().message.trimmed(), fields[1]);
        EXPECT_EQ(item.header().author.name, fields[2]);
        EXPECT_EQ(item.header().authorDate.toSecsSinceEpoch(), fields[3].toLongLong());
    }

    // Stashing leaves HEAD where it was, so this reads the commit that has a subject and a body.
    const auto read = BtRevisionHeaderList::read(q(repo.path()), q(repo.gitDir()), {sha(repo.revParse("HEAD"))});
    ASSERT_TRUE(read.ok());
    const auto& headers = read.value();
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0].author.email.toStdString(), repo.git({"log", "-1", "--pretty=format:%ae"}));
    EXPECT_EQ(std::to_string(headers[0].authorDate.toSecsSinceEpoch()), repo.git({"log", "-1", "--pretty=format:%at"}));
    EXPECT_TRUE(headers[0].message.startsWith("subject"));
    EXPECT_TRUE(headers[0].hasBody);
}

TEST(CoreBridge, HeadFromTheCoreAndFromGit)
{
    TestRepo repo;
    const std::string tip = repo.commit("base");
    auto module = moduleOf(repo);

    auto head = readHead(*module);
    ASSERT_TRUE(head.ok());
    EXPECT_EQ(head.value(), Head::reference("refs/heads/main"));

    // Detaching without naming a target stays on the same commit, so the id from the first commit
    // is still the expected one.
    repo.git({"checkout", "-q", "--detach"});
    head = readHead(*module);
    ASSERT_TRUE(head.ok());
    EXPECT_EQ(head.value(), Head::detached(sha(tip)));
    EXPECT_NE(head.value(), Head::reference("refs/heads/main"));
    // The same text serves as an id and as a reference name, so the hash has to take in the kind
    // as well.
    EXPECT_NE(qHash(Head::detached(sha(tip))), qHash(Head::reference(q(tip))));

    const auto resolved = resolveHeadSha(*module);
    ASSERT_TRUE(resolved.ok());
    EXPECT_EQ(resolved.value(), sha(tip));

    TestRepo unborn;
    const auto failed = resolveHeadSha(*moduleOf(unborn));
    ASSERT_FALSE(failed.ok());
    // HEAD of a new repository names a branch without a commit. The kind here differs from the
    // generic one that failures of the core get.
    EXPECT_EQ(failed.error().kind, ResultError::Kind::gitUnknownError);
}

TEST(CoreBridge, FailingCoreCallBecomesTheErrorText)
{
    TestRepo repo;
    repo.commit("base");
    auto module = moduleOf(repo);
    const std::string gitDir = repo.gitDir(); // git cannot find it once HEAD is broken
    writeHead(repo, "not a head\n");
    // The outer step comes first, then its cause. The log joins them with ": " on one line, while
    // the text of the result puts each on a line of its own.
    const std::string expectedMessage = "read head in '" + gitDir + "': parse ref 'not a head'";

    LogCapture log(krel::LogLevel::Error);
    const auto head = readHead(*module);
    ASSERT_FALSE(head.ok());
    EXPECT_EQ(head.error().kind, ResultError::Kind::generic);
    EXPECT_EQ(head.error().text.toStdString(), "Unexpected error:\nread head in '" + gitDir +
                                                   "'\nparse ref 'not a head'\n\nPlease contact Krel support");
    EXPECT_EQ(log.messages(), QStringList{q("Bt error: " + expectedMessage)});

    // The message is handed over once: asking again finds none.
    EXPECT_EQ(BtError::toResult({BT_FAILED}).text, "Unexpected error:\n\n\nPlease contact Krel support");
}

TEST(CoreBridge, CanceledAndNotFoundLeaveTheMessageAlone)
{
    TestRepo repo;
    repo.commit("base");
    const std::string gitDir = repo.gitDir();
    writeHead(repo, "x");
    BtHead record{};
    // Calls the core directly, without a wrapper, so that the message stays pending for the
    // conversions below.
    ASSERT_EQ(bt_get_head(gitDir.c_str(), &record).rawValue, uint32_t(BT_FAILED));

    // This and the next two conversions must not use up the pending message: the undefined status
    // after them still has to find it.
    EXPECT_EQ(BtError::toResult({BT_CANCELED}).kind, ResultError::Kind::canceled);
    EXPECT_EQ(BtError::toResult({BT_NOT_FOUND}).kind, ResultError::Kind::notFound);
    EXPECT_EQ(BtError::toResult({BT_OK}).kind, ResultError::Kind::unknown);
    const ResultError error = BtError::toResult({7}); // undefined statuses read the message too
    EXPECT_EQ(error.kind, ResultError::Kind::generic);
    EXPECT_TRUE(error.text.contains("parse ref 'x'"));
}

TEST(CoreBridge, EveryWrapperReportsTheCoreError)
{
    krel::test::TempDir empty;
    const QString dir = q(empty.path());
    const CommitGraphCache cache(dir);
    // Forty digits make a well-formed id without needing a commit in the empty directory.
    const Sha someCommit = sha(std::string(40, '1'));
    // The wrappers return different result types. This brings them down to one that fits the
    // table, with nothing for a call that succeeded.
    const auto failure = [](const auto& result) { return result.ok() ? std::nullopt : std::optional(result.error()); };

    LogCapture log(krel::LogLevel::Error);
    const std::pair<const char*, std::optional<ResultError>> failures[] = {
        {"head", failure(BtHeadRecord::read(dir))},
        {"references", failure(BtReferenceList::read(dir, false))},
        {"walk", failure(BtRevisionWalk::run(dir, {{someCommit}, true, 10, 1, {}}, cache, nullptr))},
        {"headers", failure(BtRevisionHeaderList::read(dir, dir, {someCommit}))},
        {"stashes", failure(BtStashList::read(dir, dir))},
        {"committer times", failure(BtCommitterTimes::read(dir, {someCommit}, cache))},
        {"behind ahead", failure(BtBehindAheadCounts::read(dir, {{someCommit, someCommit}}))},
        {"config", failure(BtGitConfigFile::read(dir + "/missing"))},
    };
    for (const auto& [what, error] : failures) {
        // Stops at a call that succeeded, since the lines below dereference the error.
        ASSERT_TRUE(error) << what;
        EXPECT_EQ(error->kind, ResultError::Kind::generic) << what;
        EXPECT_TRUE(error->text.startsWith("Unexpected error:\n")) << what;
    }
}
