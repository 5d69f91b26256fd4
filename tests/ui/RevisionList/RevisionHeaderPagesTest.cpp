/*
 * Checks how RevisionsDataSource fetches commit headers in pages of 200 rows while rows are being
 * decorated. Each test makes a linear history, asks for a row with ensureDecoration and waits
 * until no page request is active before it reads the headers, which arrive later through the job
 * queue. The headers loader is passed in, so a test can make a fetch fail. Further tests cover
 * fetching ahead, reuse of headers after a reload, and results that arrive for a list already
 * replaced.
 */
#include "Jobs/JobQueue.h"
#include "RevisionListRepository.h"
#include "ui/UiApplication.h"

#include <atomic>
#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

namespace {

// A linear history of `count` commits, made in one fast-import run.
void linearHistory(TestRepo& repo, int count)
{
    // Without a "from", the first commit is a root and each later one follows the branch tip of
    // the same run, so the repository must start without commits. Rows run newest first: with 1000
    // commits, row 450 is "Commit 549". count must be at least 1, or there is no main to reset to.
    std::string stream;
    for (int i = 0; i < count; ++i)
        stream += "commit refs/heads/main\ncommitter C <c@e> " + std::to_string(1700000000 + i)
            + " +0000\ndata <<END\nCommit " + std::to_string(i) + "\nEND\n\n";
    repo.git({"fast-import", "--quiet"}, stream);
    repo.git({"reset", "-q", "--hard", "main"});
}

struct Pages {
    std::shared_ptr<krel::JobQueue> queue = krel::JobQueue::create();
    LoadedRepository loaded;
    RevisionsDataSource source;

    Pages(TestRepo& repo, RevisionsDataSource::HeadersLoader loader)
        : loaded(loadRepository(repo))
        , source(std::move(loader))
    {
        reload();
    }
    void reload() { source.reload(*loaded.data, loaded.data->revisionStorage, loaded.gitModule, queue); }
    // True once no page request is pending, whether it succeeded or failed, so callers still have
    // to check the headers themselves.
    bool idle() const { return source.activeRevisionHeaderPageRequests().empty(); }
};

} // namespace

TEST(RevisionHeaderPages, RowsAreDecoratedToTheirPageEndAndHeadersEqualGit)
{
    uiApplication();
    TestRepo repo;
    linearHistory(repo, 1000);
    Pages pages(repo, coreHeadersLoader());

    // Row 450 lies in page 2, rows 400 to 599. Rows are decorated from the top because lanes build
    // on the rows above, which gives 600, but only page 2's headers are requested; row 0 therefore
    // has none below.
    pages.source.ensureDecoration(450);
    EXPECT_EQ(pages.source.decoratedRevisions().size(), 600u);
    EXPECT_EQ(pages.source.activeRevisionHeaderPageRequests(), std::vector<int64_t>{2});
    ASSERT_TRUE(waitFor([&] { return pages.idle(); }));
    const auto subjects = repo.lines({"log", "--format=%s"});
    for (int64_t r = 400; r < 600; ++r) {
        const auto& header = pages.source.decoratedRevisions()[size_t(r)]->revisionHeader;
        ASSERT_TRUE(header) << r;
        EXPECT_EQ(header->message.trimmed().toStdString(), subjects[size_t(r)]);
    }
    EXPECT_FALSE(pages.source.decoratedRevisions()[0]->revisionHeader);

    // Reading a row in the second half of a loaded page fetches the next page ahead of time.
    pages.source.ensureDecoration(499);
    // Row 499 is offset 99 in its page and triggers nothing; row 500 is offset 100, the start of
    // the second half, and requests page 3.
    EXPECT_TRUE(pages.idle());
    pages.source.ensureDecoration(500);
    EXPECT_EQ(pages.source.activeRevisionHeaderPageRequests(), std::vector<int64_t>{3});
    ASSERT_TRUE(waitFor([&] { return pages.idle(); }));
    EXPECT_EQ(pages.source.decoratedRevisions().size(), 800u);

    // After a rebuild the cached headers fill the rows at once.
    pages.reload();
    pages.source.ensureDecoration(450);
    // Checked without a waitFor, since waiting would also let a fresh fetch pass for a cache hit.
    EXPECT_TRUE(pages.source.decoratedRevisions()[450]->revisionHeader);
}

TEST(RevisionHeaderPages, PrefetchRule)
{
    std::vector<DecoratedRevisionPtr> none;
    struct Case {
        int64_t row, rowCount;
        std::optional<int64_t> next;
    };
    // Row 550 is in page 2 at offset 150, so page 3 is wanted; row 450 is at offset 50, too early.
    // Row 415 is also early, and its page is the last of a 430-row list.
    const Case cases[] = {{100, 1000, 1}, {99, 1000, std::nullopt}, {415, 430, std::nullopt},
                          {399, 400, 2},  {550, 1000, 3}, {450, 1000, std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(RevisionsDataSource::headerPageToPrefetch(c.row, c.row / 200, c.rowCount, none), c.next) << c.row;
}

TEST(RevisionHeaderPages, AFailedPageIsRetriedWhenItsRowsAreShownAgain)
{
    uiApplication();
    TestRepo repo;
    linearHistory(repo, 10);
    // Shared with the loader, which is moved into the source, so the test can still read the
    // count. It is atomic because the loader may run on a job's thread.
    auto calls = std::make_shared<std::atomic<int>>(0);
    const auto core = coreHeadersLoader();
    Pages pages(repo, [calls, core](const GitModule& module, const std::vector<Sha>& shas)
                          -> krel::GitResult<std::vector<RevisionHeader>> {
        // fetch_add returns the value before adding, so only the very first call fails.
        if (calls->fetch_add(1) == 0)
            return krel::ResultError::unknownException(QStringLiteral("the disk went away"));
        return core(module, shas);
    });
    pages.source.ensureDecoration(0);
    ASSERT_TRUE(waitFor([&] { return pages.idle(); }));
    EXPECT_FALSE(pages.source.decoratedRevisions()[0]->revisionHeader);
    pages.source.ensureDecoration(3);
    ASSERT_TRUE(waitFor([&] { return pages.idle(); }));
    // Exactly one retry: row 3 lies in the page that failed, and a ten-row list has no second page
    // whose fetch could add a call.
    EXPECT_EQ(calls->load(), 2);
    EXPECT_TRUE(pages.source.decoratedRevisions()[3]->revisionHeader);
}

TEST(RevisionHeaderPages, ResultsForARebuiltListAreDropped)
{
    uiApplication();
    TestRepo repo;
    linearHistory(repo, 10);
    Pages pages(repo, coreHeadersLoader());
    // There must be no waitFor before the reload, so that the request for the old list is still
    // pending when the list is replaced.
    pages.source.ensureDecoration(0);
    // The new list has no rows at all: the old page's headers must not land in it.
    pages.source.reload(*pages.loaded.data, RevisionStorage::empty(), pages.loaded.gitModule, pages.queue);
    // Asking for row 0 of an empty list must neither create a row nor leave a request that never
    // finishes.
    pages.source.ensureDecoration(0);
    ASSERT_TRUE(waitFor([&] { return pages.idle(); }));
    EXPECT_EQ(pages.source.rowCount(), 0);
    EXPECT_TRUE(pages.source.decoratedRevisions().empty());
}
