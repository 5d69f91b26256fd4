/*
 * Builds small repositories with git, loads them into RepositoryOverviewData and compares commits,
 * files, renames, authors and dates with git's own answers. The data refers to a commit by its
 * position, 0 being the newest, which indexes the parallel arrays of shas, author dates and
 * authors; each author is in turn an index into the identities. CommitsCountTree counts commits
 * per folder from the same data within a date range, and is tested on hand-made data whose arrays
 * must therefore agree in length.
 */
#include "Git/Statistics/CommitsCountTree.h"
#include "Git/Statistics/RepositoryOverviewData.h"
#include "Jobs/JobMonitor.h"
#include "git/Support/QueryHelpers.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace krel;

using namespace krel::test;

namespace {

// The date and time are read in the machine's local zone, so a commit meant for 23:59 falls on
// that calendar day wherever the tests run.
qint64 localSeconds(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute)).toSecsSinceEpoch();
}

// Commits `files` (empty content deletes nothing; "" means remove) as `author` at `seconds`.
void overviewCommit(TestRepo& repo, const std::string& author, qint64 seconds,
                    const std::vector<std::pair<std::string, std::string>>& files,
                    const std::vector<std::string>& moves = {})
{
    // Moves come as old, new, old, new. They run before the writes, so a file can be renamed and
    // given content under its new name in one commit.
    for (size_t i = 0; i + 1 < moves.size(); i += 2)
        repo.git({"mv", moves[i], moves[i + 1]});
    for (const auto& [path, content] : files)
        repo.write(path, content);
    repo.git({"add", "-A"});
    // The "@" makes git read the number as seconds since the epoch. The option sets the author
    // date and not the committer date, so the order of the log need not follow these dates.
    repo.git({"commit", "-q", "--allow-empty", "-m", "c", "--author=" + author,
              "--date=@" + std::to_string(seconds) + " +0000"});
}

// Renames, a merge, a non-ASCII name, a file whose name extends another's, and commits around
// midnight at the end of March 2024.
TestRepo overviewRepository()
{
    TestRepo repo;
    overviewCommit(repo, "Ann <ann@x>", localSeconds(2024, 1, 5, 10, 0),
                   {{"a.txt", "1"}, {"src/a.c", "1"}, {"src/a.c.orig", "1"}, {"doc/über.md", "1"}});
    overviewCommit(repo, "Bob <bob@x>", localSeconds(2024, 2, 1, 9, 0), {{"src/a.c", "2"}, {"src/util/u.c", "1"}});
    // The last minute of March, combined with the first rename of a.txt.
    overviewCommit(repo, "Ann <ann@x>", localSeconds(2024, 3, 31, 23, 59), {{"src/a.c", "3"}, {"src/a.c.orig", "2"}},
                   {"a.txt", "b.txt"});
    repo.branch("side");
    repo.checkout("side");
    // One minute after the previous commit but already in April, and on a branch, so that the
    // final merge has something to join.
    overviewCommit(repo, "Cid <cid@x>", localSeconds(2024, 4, 1, 0, 0), {{"src/util/v.c", "1"}});
    repo.checkout("main");
    // The second rename is made on main while side still has the file as b.txt.
    overviewCommit(repo, "Bob <bob@x>", localSeconds(2024, 4, 2, 8, 0), {{"doc/über.md", "2"}}, {"b.txt", "c.txt"});
    repo.merge({"side"}, "merge side");
    return repo;
}

// Looks a path up through matchingFiles, which gives a half-open index range; an empty range
// becomes null. The pointer leads into data.files, so it is valid as long as the data is alive and
// unchanged.
const RepositoryOverviewData::FileCommits* overviewFileOf(const RepositoryOverviewData& data, const QString& path)
{
    const auto [first, last] = data.matchingFiles(path);
    return first < last ? &data.files[first] : nullptr;
}

// std::stoi stops at the newline that ends git's output, and throws if the output holds no number.
int overviewGitCount(TestRepo& repo, const std::vector<std::string>& args)
{
    return std::stoi(repo.git(args));
}

} // namespace

TEST(RepositoryOverviewData, AgreesWithGitOnCommitsFilesAndRenames)
{
    TestRepo repo = overviewRepository();
    const auto loaded = RepositoryOverviewData::load(*moduleOf(repo), std::make_shared<krel::JobMonitor>());
    ASSERT_TRUE(loaded.ok()) << loaded.error().description().toStdString();
    const RepositoryOverviewData& data = loaded.value();

    // The merge counts here: five ordinary commits and the merge make 6.
    EXPECT_EQ(int(data.shas.size()), overviewGitCount(repo, {"rev-list", "--count", "HEAD"}));
    EXPECT_EQ(data.authorDates.size(), data.shas.size());
    EXPECT_EQ(data.authors.size(), data.shas.size());
    const auto identities = repo.lines({"log", "--format=%aN <%aE>"});
    // The set removes repeats, so an author with several commits must have a single identity in
    // the data.
    EXPECT_EQ(data.userIdentities.size(), std::set<std::string>(identities.begin(), identities.end()).size());
    // src/a.c has three commits and src/a.c.orig two, so a lookup that matched by bare text prefix
    // would mix them up. None of these files was renamed, as the rev-list call below counts by
    // path and does not follow renames.
    for (const std::string file : {"src/a.c", "src/a.c.orig", "doc/über.md", "src/util/v.c"}) {
        const auto* entry = overviewFileOf(data, qs(file));
        ASSERT_NE(entry, nullptr) << file;
        // With a path given, git normally simplifies history and may leave out side branches;
        // --full-history keeps them. --no-merges matches the data, where merges belong to no file.
        EXPECT_EQ(int(entry->commits.size()),
                  overviewGitCount(repo, {"rev-list", "--full-history", "--no-merges", "--count", "HEAD", "--", file}))
            << file;
    }
    // a.txt → b.txt → c.txt: every commit of the file lands under its newest name.
    EXPECT_EQ(overviewFileOf(data, "a.txt"), nullptr);
    EXPECT_EQ(overviewFileOf(data, "b.txt"), nullptr);
    ASSERT_NE(overviewFileOf(data, "c.txt"), nullptr);
    // The three are the commit that created a.txt and the two that renamed it.
    EXPECT_EQ(overviewFileOf(data, "c.txt")->commits.size(), 3u);
    // A merge touches no file.
    const int mergePosition = 0;
    for (const auto& file : data.files)
        EXPECT_EQ(std::count(file.commits.begin(), file.commits.end(), mergePosition), 0) << file.path.toStdString();
    // matchingFiles describes its result as one index range, which works only while related paths
    // lie next to each other.
    EXPECT_TRUE(std::is_sorted(data.files.begin(), data.files.end(),
                               [](const auto& a, const auto& b) { return a.path < b.path; }));
}

TEST(RepositoryOverviewData, FolderRangeMatchesGitByAuthorDateWithWholeDays)
{
    // Works out the expected result from git's log for each folder or file, then compares it with
    // commitShas and authorStatistics for the same range. No monitor is passed, so load has to
    // work without one.
    TestRepo repo = overviewRepository();
    const auto loaded = RepositoryOverviewData::load(*moduleOf(repo), nullptr);
    ASSERT_TRUE(loaded.ok());
    const RepositoryOverviewData& data = loaded.value();
    // Up to the last day of March: 23:59 that day is in, 00:00 on April 1 is not.
    const AuthorDateRange range = CommitsCountTree::dayRange(QDate(2024, 1, 1), QDate(2024, 3, 31));

    // "src/a.c" names a file, so src/a.c.orig must stay out although its name starts the same way.
    // The empty prefix stands for the whole repository, and git then gets no path argument.
    for (const std::string prefix : {"src/", "src/util/", "doc/", "src/a.c", ""}) {
        std::set<std::string> expectedShas;
        std::map<std::string, int> expectedAuthors;
        std::vector<std::string> args{"log", "--full-history", "--no-merges", "--format=%H %at %aN <%aE>", "HEAD"};
        if (!prefix.empty())
            args.insert(args.end(), {"--", prefix});
        for (const std::string& line : repo.lines(args)) {
            // The line is sha, seconds, identity. Just the first two spaces separate fields,
            // because the author's name may contain spaces too.
            const size_t space = line.find(' '), second = line.find(' ', space + 1);
            if (!range.contains(std::stoll(line.substr(space + 1, second - space - 1))))
                continue;
            expectedShas.insert(line.substr(0, space));
            ++expectedAuthors[line.substr(second + 1)];
        }
        const auto shas = shaTexts(data.commitShas(range, qs(prefix)));
        EXPECT_EQ(std::set<std::string>(shas.begin(), shas.end()), expectedShas) << prefix;
        // The comparison of sets would hide repeats. The first commit touches both src/a.c and
        // src/a.c.orig, yet under "src/" it must be returned once.
        EXPECT_EQ(shas.size(), expectedShas.size()) << prefix;
        std::map<std::string, int> authors;
        for (const auto& entry : data.authorStatistics(range, qs(prefix))) {
            // The entry carries an index into userIdentities; name and address are joined in the
            // form of git's "%aN <%aE>" so that the keys match.
            const UserIdentity& who = data.userIdentities[size_t(entry.author)];
            authors[(who.name + " <" + who.email + ">").toStdString()] = entry.commits;
        }
        EXPECT_EQ(authors, expectedAuthors) << prefix;
    }
    // The whole-history span is the oldest and newest author date, whatever the log's order.
    std::vector<qint64> dates;
    for (const std::string& line : repo.lines({"log", "--format=%at"}))
        dates.push_back(std::stoll(line));
    const auto span = data.authorDateSpan();
    ASSERT_TRUE(span);
    // Makes sure the sample can tell the difference: the last commit in the log is not the oldest
    // by author date, so a span read off the end of the log would be wrong.
    EXPECT_NE(dates.back(), *std::min_element(dates.begin(), dates.end()));
    EXPECT_EQ(span->first, *std::min_element(dates.begin(), dates.end()));
    EXPECT_EQ(span->second, *std::max_element(dates.begin(), dates.end()));
}

// Covers the three ways a load can end: git's own error for a repository without commits, success
// with progress messages, and cancellation.
TEST(RepositoryOverviewData, FailuresAndProgress)
{
    TestRepo empty;
    const auto failed = RepositoryOverviewData::load(*moduleOf(empty), nullptr);
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().description().contains("does not have any commits")) << failed.error().description().toStdString();

    TestRepo repo;
    std::string script;
    // One fast-import run creates all 200 commits, which is far quicker than 200 calls of git
    // commit. The content is the last digit of i, so it differs between neighbours (9 is followed
    // by 0) and each commit changes f. With no author line, git takes the committer as author.
    for (int i = 0; i < 200; ++i)
        script += "commit refs/heads/main\ncommitter A <a@x> " + std::to_string(1700000000 + i) +
                  " +0000\ndata 1\nx\nM 644 inline f\ndata 1\n" + std::to_string(i % 10) + "\n\n";
    repo.git({"fast-import", "--quiet"}, script);
    auto monitor = std::make_shared<krel::JobMonitor>();
    std::vector<QString> messages;
    // The connection has no context object, so the lambda runs directly in the thread that emits
    // the signal. It holds references to messages and monitor, which both outlive the load.
    QObject::connect(monitor.get(), &krel::JobMonitor::progressChanged, [&] {
        messages.push_back(monitor->progressMessage().value_or(QString()));
    });
    const auto loaded = RepositoryOverviewData::load(*moduleOf(repo), monitor);
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.value().shas.size(), 200u);
    // Comparing the whole list also rules out extra messages: one per 100 commits and nothing more
    // at the end.
    EXPECT_EQ(messages, (std::vector<QString>{"100 commits...", "200 commits..."}));

    auto canceled = std::make_shared<krel::JobMonitor>();
    // Cancelled before the load starts, so the result must be an error of kind canceled and not
    // data.
    canceled->cancel();
    const auto stopped = RepositoryOverviewData::load(*moduleOf(repo), canceled);
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.error().kind, krel::ResultError::Kind::canceled);
}

TEST(CommitsCountTree, CountsDistinctCommitsPerFolderAndDropsEmptyOnes)
{
    // Commit 0 (newest) touched three files of src/ui, commit 1 src/ui/a.c and lib/x.c, commit 2
    // lib/y.c outside the range.
    RepositoryOverviewData data;
    // The shas stay empty, as the tree is checked for counts and paths alone.
    data.shas.resize(3);
    data.authorDates = {300, 200, 100};
    data.authors = {0, 0, 0};
    data.userIdentities = {{"A", "a@x"}};
    // The files are listed in path order, the order that load also produces.
    data.files = {{"lib/x.c", {1}}, {"lib/y.c", {2}}, {"src/ui/a.c", {0, 1}}, {"src/ui/b.c", {0}}, {"src/ui/c.c", {0}},
                  {"top", {1}}};
    // The range 150 to 400 admits the dates 300 and 200, that is commits 0 and 1, and leaves out
    // commit 2 with date 100.
    const CommitsCountTree tree(data, {150, 400}, "proj");
    EXPECT_EQ(tree.root().title, "proj");
    EXPECT_EQ(tree.root().sizeValue, 2);
    ASSERT_EQ(tree.root().children->size(), 3u);
    // An index path starts with 0 for the root, followed by child positions. The root's children
    // are lib, src and top, so {0, 1} is src; folder paths end in a slash.
    EXPECT_EQ(tree.path({0, 1}), "src/");
    EXPECT_EQ(tree.size({0, 1}), 2);
    EXPECT_EQ(tree.path({0, 1, 0}), "src/ui/");
    // The three files have 2 + 1 + 1 commits, but they share commit 0, so the folder counts 2
    // distinct ones.
    EXPECT_EQ(tree.size({0, 1, 0}), 2);
    EXPECT_EQ(tree.size({0, 1, 0, 1}), 1);
    EXPECT_EQ(tree.path({0, 1, 0, 2}), "src/ui/c.c");
    EXPECT_EQ(tree.size({0, 0, 0}), 1); // lib/x.c; lib/y.c is out of the range
    // A file without commits in the range gets no node at all, so lib keeps one child.
    EXPECT_EQ(tree.root().children->at(0).children->size(), 1u);
    EXPECT_EQ(tree.path({0, 2}), "top");
    EXPECT_EQ(tree.path({0}), "");
    // An empty index path does not even name the root, so there is no size.
    EXPECT_FALSE(tree.size({}));
    // src wins over lib (2 > 1); within src/ui a.c (2) wins.
    EXPECT_EQ(tree.largestItemPath(), (QList<int>{0, 1, 0, 0}));

    // No commit lies in this range. The root remains with size 0 and an empty list of children,
    // and the largest item is then the root itself.
    const CommitsCountTree empty(data, {1000, 2000}, "proj");
    EXPECT_EQ(empty.root().sizeValue, 0);
    EXPECT_TRUE(empty.root().children->empty());
    EXPECT_EQ(empty.largestItemPath(), (QList<int>{0}));
}

TEST(CommitsCountTree, EqualSizesPickTheEarlierPath)
{
    RepositoryOverviewData data;
    data.shas.resize(2);
    data.authorDates = {10, 20};
    data.authors = {0, 0};
    data.userIdentities = {{"A", "a@x"}};
    data.files = {{"b/x", {0}}, {"c/y", {1}}};
    // Both folders count one commit; the first, b, wins the tie, and the path goes on to its
    // single file x.
    EXPECT_EQ(CommitsCountTree(data, {0, 100}, "r").largestItemPath(), (QList<int>{0, 0, 0}));
}

TEST(RepositoryOverviewData, ParsesPathsOfAnyCharacterAsThemselves)
{
    // "|" stands for NUL.
    QString output = QString(40, u'a') + "|1700000000|A|a@x|\nM|line\nbreak|R090|old \"q\"|new||" +
                     QString(40, u'b') + "|1690000000|A|a@x|\nA|old \"q\"|";
    output.replace(u'|', QChar(u'\0'));
    const RepositoryOverviewData data = RepositoryOverviewData::parse(output);
    ASSERT_EQ(data.shas.size(), 2u);
    ASSERT_EQ(data.files.size(), 2u);
    EXPECT_EQ(data.files[0].path, "line\nbreak");
    EXPECT_EQ(data.files[1].path, "new");
    // The log runs from new to old, so the rename in commit 0 is known when commit 1 adds the old
    // name, and that commit is filed under "new" as well.
    EXPECT_EQ(data.files[1].commits, (std::vector<int>{0, 1}));
}
