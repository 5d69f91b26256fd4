/*
 * Builds small repositories with chosen author dates and checks the statistics command against git
 * itself or against numbers worked out by hand. For the comparison with git, shellAggregation and
 * statsAggregation reduce the two sides to the same kind of map, with weekday, hour and
 * author-month keys, so that a single equality covers the counts. Both must work in the same time
 * zone, since a commit near midnight changes its day, hour or month with the zone. The later tests
 * fix the month range, the minimum number of commits, the handling of unreadable records and dates
 * around 1970.
 */
#include "Git/Commands/Log/GetRepositoryStatsGitCommand.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

using namespace krel;

using namespace krel::test;

namespace {

// Both strings go to git commit unchanged, as --author and --date, so the date's own offset
// decides the instant that is recorded.
struct StatsCommit {
    std::string author; // "Name <mail>"
    std::string date;   // git's date format
};

// One commit per entry; committer dates rise with the list, author dates are as given.
TestRepo statsRepository(const std::vector<StatsCommit>& commits)
{
    TestRepo repo;
    int n = 0;
    // The commits touch no file, so --allow-empty is needed for git to accept them. The running
    // number makes the messages "c1", "c2" and so on.
    for (const auto& commit : commits)
        repo.git({"commit", "-q", "--allow-empty", "-m", "c" + std::to_string(++n), "--author=" + commit.author,
                  "--date=" + commit.date});
    return repo;
}

// The counts as a shell pipeline gets them from git's own log: "W <weekday>", "H <hour>" and
// "M <name>_<year>-<month>" keys.
std::map<std::string, int> shellAggregation(TestRepo& repo, const std::string& zone, const std::string& range)
{
    // %at is the author time in seconds and comes first, so read puts everything after the first
    // blank into name and "Cid Space" stays whole. The dashes in %-H and %-m drop the leading
    // zero, because std::to_string on the other side writes none. 2023-03-25T23:30 in Berlin, for
    // example, gives "W 6", "H 23" and "M Bob_2023-3". The range is pasted in without quotes so
    // that the shell splits it into separate options.
    const std::string script =
        "git log --format='%at %aN' " + range +
        " | while IFS=' ' read -r t name; do"
        "   set -- $(TZ=" + zone + " date -d @$t '+%w %-H %Y-%-m');"
        "   echo \"W $1\"; echo \"H $2\"; echo \"M ${name}_$3\";"
        " done | sort | uniq -c";
    std::map<std::string, int> counts;
    std::istringstream lines(runProgram({"sh", "-c", script}, repo.path()).out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        int count = 0;
        // uniq -c pads the count with blanks, which >> skips. The rest of the line is taken as a
        // whole because an author's name may contain blanks.
        fields >> count;
        std::string key;
        std::getline(fields >> std::ws, key);
        counts[key] = count;
    }
    return counts;
}

std::map<std::string, int> statsAggregation(const RepositoryStats& stats)
{
    std::map<std::string, int> counts;
    for (const auto& [day, count] : stats.commitsByDayOfWeek)
        counts["W " + std::to_string(day)] = count;
    for (const auto& [hour, count] : stats.commitsByHourOfDay)
        counts["H " + std::to_string(hour)] = count;
    // Months with a count of zero are left out because the shell side has a key only where a
    // commit exists. Counts are assigned and not added, so an author split over two entries would
    // lose commits here: Ann's two March commits use different addresses, and equality with the
    // shell's 2 needs them in one entry.
    for (const auto& author : stats.authorStats)
        for (const auto& [month, count] : author.commitsByDate)
            if (count)
                counts["M " + author.name.toStdString() + "_" + std::to_string(month.date().year()) + "-" +
                       std::to_string(month.date().month())] = count;
    return counts;
}

} // namespace

TEST(RepositoryStats, CountsEqualAShellAggregationOfGitsLog)
{
    // Out of order author dates (a rebased history), a DST change, a Saturday late evening, one
    // author with two addresses and two names differing only in case.
    TestRepo repo = statsRepository({{"Ann <ann@x>", "2023-01-10T09:00:00+0100"},
                                     {"Bob <bob@x>", "2023-03-25T23:30:00+0100"},
                                     {"Ann <ann@other>", "2023-03-26T03:30:00+0200"},
                                     {"ann <small@x>", "2022-12-31T23:59:00+0100"},
                                     {"Ann <ann@x>", "2023-01-01T00:30:00+0100"},
                                     {"Bob <bob@x>", "2023-05-02T12:00:00+0200"},
                                     {"Cid Space <c@x>", "2023-02-14T07:15:00+0100"},
                                     {"Ann <ann@x>", "2023-03-01T18:00:00+0100"},
                                     {"Bob <bob@x>", "2024-01-01T00:00:00+0100"}});
    const auto module = moduleOf(repo);
    // The same zone name goes to shellAggregation below. 2023-03-26T03:30+0200 is 01:30 UTC, half
    // an hour after Berlin's clocks moved, and must count for hour 3 and not hour 2.
    const GetRepositoryStatsGitCommand command(QTimeZone("Europe/Berlin"));

    const auto all = command.execute(*module, std::nullopt, std::nullopt);
    ASSERT_TRUE(all.ok()) << all.error().description().toStdString();
    EXPECT_EQ(statsAggregation(all.value()), shellAggregation(repo, "Europe/Berlin", ""));

    // Committer dates of the fixture rise by 60 s per commit from 1700000060; a fraction of a
    // second past the second commit's still leaves it out.
    const QDateTime since = QDateTime::fromMSecsSinceEpoch(1700000120500LL);
    // The eighth commit's committer date is 1700000060 + 7 * 60 = 1700000480, exactly this bound,
    // so the upper bound has to be inclusive.
    const QDateTime until = QDateTime::fromSecsSinceEpoch(1700000480);
    const auto period = command.execute(*module, since, until);
    ASSERT_TRUE(period.ok()) << period.error().description().toStdString();
    // The shell side takes whole seconds, so 1700000120.5 is rounded up to 1700000121. Rounding
    // down would let in the second commit, dated 1700000120.
    const auto expected = shellAggregation(repo, "Europe/Berlin", "--since=@1700000121 --until=@1700000480");
    EXPECT_EQ(statsAggregation(period.value()), expected);
    // A total known by hand keeps the comparison above from passing when both sides are wrong in
    // the same way, for example both empty.
    int total = 0;
    for (const auto& author : period.value().authorStats)
        total += author.totalCommits;
    EXPECT_EQ(total, 6); // commits 3 to 8
}

// The author dates are deliberately not in commit order, so the first and last records of the log
// don't give the range; the oldest and newest dates have to be searched for.
TEST(RepositoryStats, MonthsSpanTheOldestToTheNewestAuthorDate)
{
    TestRepo repo = statsRepository({{"Ann <a@x>", "2023-03-20T10:00:00+0000"},
                                     {"Bob <b@x>", "2023-01-05T10:00:00+0000"}, // older than the one before
                                     {"Bob <b@x>", "2023-02-05T10:00:00+0000"},
                                     {"Ann <a@x>", "2023-01-07T10:00:00+0000"},
                                     {"Bob <b@x>", "2023-03-01T10:00:00+0000"}});
    const QTimeZone utc = QTimeZone::utc();
    const auto stats = GetRepositoryStatsGitCommand(utc).execute(*moduleOf(repo), std::nullopt, std::nullopt);
    ASSERT_TRUE(stats.ok()) << stats.error().description().toStdString();
    const auto& value = stats.value();
    // The start is moved back to the first of its month, from 5 January 10:00 to 1 January 00:00,
    // while the end stays the newest author date itself.
    EXPECT_EQ(value.start, QDateTime(QDate(2023, 1, 1), QTime(0, 0), utc));
    EXPECT_EQ(value.end, QDateTime(QDate(2023, 3, 20), QTime(10, 0), utc));
    const auto month = [&](int m) { return QDateTime(QDate(2023, m, 1), QTime(0, 0), utc); };
    ASSERT_EQ(value.authorStats.size(), 2);
    // Bob is expected first with three commits against Ann's two, which an alphabetical order
    // would not give.
    EXPECT_EQ(value.authorStats[0], (AuthorStats{"Bob", 3, {{month(1), 1}, {month(2), 1}, {month(3), 1}}}));
    // Ann has no commit in February but still gets that month with a zero, so the authors' month
    // lists cover the same span. These are the zeros that statsAggregation skips.
    EXPECT_EQ(value.authorStats[1], (AuthorStats{"Ann", 2, {{month(1), 1}, {month(2), 0}, {month(3), 1}}}));
    // Thursday 5 Jan, Sunday 5 Feb, Monday 20 Mar, Saturday 7 Jan, Wednesday 1 Mar.
    EXPECT_EQ(value.commitsByDayOfWeek, (std::map<int, int>{{0, 1}, {1, 1}, {3, 1}, {4, 1}, {6, 1}}));
    // Hours without a commit have no entry, and neither do weekdays above, where 2 and 5 are
    // absent.
    EXPECT_EQ(value.commitsByHourOfDay, (std::map<int, int>{{10, 5}}));
}

TEST(RepositoryStats, FewerThanThreeCommitsAreNoStatistics)
{
    // With no commit at all the expected error is git's own, which callers can tell from the
    // noChanges given below for a history that is merely too short.
    TestRepo empty;
    const auto none = GetRepositoryStatsGitCommand().execute(*moduleOf(empty), std::nullopt, std::nullopt);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().kind, krel::ResultError::Kind::gitUnknownError);

    TestRepo repo = statsRepository({{"A <a@x>", "2023-01-01T10:00:00+0000"}, {"A <a@x>", "2023-01-02T10:00:00+0000"}});
    const auto two = GetRepositoryStatsGitCommand().execute(*moduleOf(repo), std::nullopt, std::nullopt);
    ASSERT_FALSE(two.ok());
    EXPECT_EQ(two.error().kind, krel::ResultError::Kind::noChanges);
    // The same repository goes from two commits to three, which pins the limit: three are enough.
    repo.commit("third");
    EXPECT_TRUE(GetRepositoryStatsGitCommand().execute(*moduleOf(repo), std::nullopt, std::nullopt).ok());
}

TEST(RepositoryStats, UnreadableRecordsAreSkipped)
{
    // Records are fed to aggregate directly, as time, id and name separated by blanks, with no
    // repository involved. Of the five lines, "not-a-time B" and the empty one drop out. The three
    // left are just enough for statistics, and the last one counts although no line break ends it.
    const auto stats = GetRepositoryStatsGitCommand(QTimeZone::utc())
                           .aggregate("0 " + QByteArray(40, 'a') + " A\nnot-a-time B\n86400 " + QByteArray(40, 'b') +
                                      " A\n\n172800 " + QByteArray(40, 'c') + " Name With Spaces");
    ASSERT_TRUE(stats.ok());
    ASSERT_EQ(stats.value().authorStats.size(), 2);
    // The name runs to the end of the record. Its author comes second, with one commit against the
    // two of A.
    EXPECT_EQ(stats.value().authorStats[1].name, "Name With Spaces");
    // 1 to 3 January 1970: Thursday to Saturday.
    EXPECT_EQ(stats.value().commitsByDayOfWeek, (std::map<int, int>{{4, 1}, {5, 1}, {6, 1}}));
}

// git keeps commits made before 1970 in its log and shortlog but prints no time for them; a bound
// in the first years after 1970 is a short number of seconds, which git reads as a date only with
// its zone.
TEST(RepositoryStats, CommitsBefore1970AndPeriodsSoonAfterCountAsGitCountsThem)
{
    TestRepo repo;
    // mktree with empty input writes the empty tree, which the commits below share. The first 40
    // characters are the id without the line break.
    const std::string tree = repo.git({"mktree"}, "").substr(0, 40);
    std::string parent;
    // Dan's time is one hour before 1970 as git wraps it into 64 bits.
    for (const auto& [author, seconds] : std::vector<std::pair<std::string, std::string>>{
             {"Ann <ann@x>", "-100000000"}, {"Dan <dan@x>", "18446744073709548016"}, {"Bob <bob@x>", "86400"},
             {"Ann <ann@x>", "262800"}, {"Cid <cid@x>", "345600"}, {"Ann <ann@x>", "432000"}}) {
        const std::string stamp = author + " " + seconds + " +0000\n";
        // The commit object is written out by hand, which allows times that need not pass through
        // git commit's date parsing. The first one has no parent line, and the line break after
        // the committer stamp makes the empty line that ends the header. Author and committer
        // share one stamp, so the period filter and the counts see the same time.
        const std::string object = "tree " + tree + "\n" + (parent.empty() ? "" : "parent " + parent + "\n") +
                                   "author " + stamp + "committer " + stamp + "\nc\n";
        parent = repo.git({"hash-object", "-t", "commit", "-w", "--stdin"}, object).substr(0, 40);
    }
    // The objects are unreachable until this moves the branch behind HEAD to the last of them.
    repo.git({"update-ref", "HEAD", parent});
    const auto totals = [](const RepositoryStats& stats) {
        std::map<std::string, int> byAuthor;
        for (const auto& author : stats.authorStats)
            byAuthor[author.name.toStdString()] = author.totalCommits;
        return byAuthor;
    };
    const GetRepositoryStatsGitCommand command(QTimeZone::utc());

    const auto all = command.execute(*moduleOf(repo), std::nullopt, std::nullopt);
    ASSERT_TRUE(all.ok()) << all.error().description().toStdString();
    EXPECT_EQ(totals(all.value()), (std::map<std::string, int>{{"Ann", 3}, {"Bob", 1}, {"Cid", 1}, {"Dan", 1}}));
    // 100000000 seconds before 1970 is 31 October 1966, so the first month is October 1966. A
    // missing time read as 0 would give January 1970 instead.
    EXPECT_EQ(all.value().start, QDateTime(QDate(1966, 10, 1), QTime(0, 0), QTimeZone::utc()));
    // Dan is searched for by name because three authors have one commit each and the test fixes no
    // order among them.
    for (const AuthorStats& author : all.value().authorStats) {
        if (author.name == "Dan") {
            EXPECT_TRUE(author.commitsByDate.contains({QDateTime(QDate(1969, 12, 1), QTime(0, 0), QTimeZone::utc()), 1}));
        }
    }
    EXPECT_EQ(repo.git({"shortlog", "-sn", "HEAD"}), "     3\tAnn\n     1\tBob\n     1\tCid\n     1\tDan\n");

    // From 3 January 1970 to the end of the 6th.
    const auto period = command.execute(*moduleOf(repo), QDateTime::fromSecsSinceEpoch(2 * 86400),
                                        QDateTime::fromSecsSinceEpoch(6 * 86400 - 1));
    ASSERT_TRUE(period.ok()) << period.error().description().toStdString();
    // The bounds are 172800 and 518399. Bob's 86400 lies before them, while 262800, 345600 and
    // 432000 lie inside, which leaves two commits for Ann and one for Cid.
    EXPECT_EQ(totals(period.value()), (std::map<std::string, int>{{"Ann", 2}, {"Cid", 1}}));
    EXPECT_EQ(repo.git({"shortlog", "-sn", "HEAD", "--since=1970-01-03 00:00:00 +0000",
                        "--until=1970-01-06 23:59:59 +0000"}),
              "     2\tAnn\n     1\tCid\n");
}
