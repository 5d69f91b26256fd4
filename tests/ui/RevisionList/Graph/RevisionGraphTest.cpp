/*
 * Checks the revision graph's row order, parents, lanes, labels and branch states, mostly against
 * what git reports for the same repository. The tests build a repository with git commands, and a
 * Harness loads it and fills a RevisionsDataSource from it. The visual graph can be read right
 * after a reload, while the decorated rows that carry the lanes must be requested first.
 * expectEdgesJoinParents then follows the drawn lanes down the rows and compares where they end
 * with the graph's parents. One test needs no repository: it drives GraphLanes directly and pins
 * exact line values.
 */
#include "support/ShaText.h"
#include "RevisionList/RevisionsDataSource.h"
#include "ui/UiApplication.h"
#include "Jobs/JobQueue.h"
#include "ui/RevisionList/RevisionListRepository.h"

#include <QMap>
#include <gtest/gtest.h>

#include <set>

using namespace krel;

using namespace krel::test;

namespace {

// Branches, a merge, an octopus merge, tags and two stashes on one commit.
void buildHistory(TestRepo& repo)
{
    // a.txt has to be tracked from the start, because git stash leaves untracked files alone and
    // both stashes below consist of changes to it.
    repo.commitFile("a.txt", "1", "root");
    repo.commit("base");
    // All four branches fork from base and gain their own commits below, so their side lines run
    // next to each other down to one shared parent.
    for (const char* name : {"feature", "topic", "fix", "docs"})
        repo.branch(name);
    repo.checkout("feature");
    repo.commit("feature one");
    repo.tag("v1");
    repo.commit("feature two");
    repo.checkout("topic");
    repo.commit("topic one");
    repo.checkout("fix");
    repo.commit("fix one");
    repo.checkout("docs");
    // Set before docs has a commit of its own, so the tag lies on base. Being annotated, its ref
    // names a tag object that must be peeled to reach the commit.
    repo.annotatedTag("docs-start", "docs start");
    repo.commit("docs one");
    repo.checkout("main");
    repo.commit("main one");
    // "main one" keeps this merge from being a fast-forward. The octopus after it has three
    // parents in this order: the feature merge, "topic one" and "fix one".
    repo.merge({"feature"}, "merge feature");
    repo.merge({"topic", "fix"}, "octopus");
    repo.commit("main two");
    repo.commitFile("a.txt", "2", "main three");
    // Each stash puts a.txt back to its committed "2", so both stashes have "main three" as their
    // base. The later one becomes stash@{0} and "first stash" moves to stash@{1}.
    repo.write("a.txt", "wip 1");
    repo.stash("first stash");
    repo.write("a.txt", "wip 2");
    repo.stash("second stash");
}

// Holds what a source needs while a test reads it. Members are destroyed in reverse order, so the
// source goes first, while the harness still holds the queue and the loaded data.
struct Harness {
    std::shared_ptr<krel::JobQueue> queue = krel::JobQueue::create();
    LoadedRepository loaded;
    RevisionsDataSource source{coreHeadersLoader()};

    explicit Harness(TestRepo& repo, const QStringList& filter = {}, const QStringList& hidden = {})
        : loaded(loadRepository(repo, filter, hidden))
    {
        reload();
    }
    // Rebuilds the same source object, so settings changed on it between calls, such as
    // collapsedRevisions or collapseAllMode, shape the new graph. Rows have to be decorated again
    // afterwards.
    void reload() { source.reload(*loaded.data, loaded.data->revisionStorage, loaded.gitModule, queue); }
    // ensureDecoration works to the end of the page its row lies in, so asking for the first row
    // of each page covers the whole list, a short last page included.
    void decorateAll()
    {
        for (int64_t row = 0; row < source.rowCount(); row += RevisionsDataSource::pageSize)
            source.ensureDecoration(row);
    }
};

// Follows every segment that leaves each row's commit point down to the commit point it ends
// in; the commits reached must be exactly the row's graph parents.
void expectEdgesJoinParents(RevisionsDataSource& source, const std::set<int64_t>& partialRows = {})
{
    // Needs decorateAll first, which the size check enforces. A failed ASSERT here leaves only
    // this helper; the calling test goes on. Rows in partialRows may lack lanes for some parents,
    // so what they reach need only be among their parents.
    const auto& rows = source.decoratedRevisions();
    const RevisionVisualGraph& graph = *source.visualGraph();
    ASSERT_EQ(int64_t(rows.size()), graph.rowCount());
    for (int64_t r = 0; r < graph.rowCount(); ++r) {
        const GraphInfo& info = rows[size_t(r)]->graphInfo;
        for (const GraphLine& line : info.lines) {
            ASSERT_TRUE(line.top == GraphLine::none || line.top < GraphLine::none);
            EXPECT_TRUE(line.bottom == GraphLine::none || line.bottom < 255);
        }
        // A multiset, so that two lanes from one row ending in the same parent count twice and do
        // not pass as one edge.
        std::multiset<Sha> reached;
        for (const GraphLine& start : info.lines) {
            // Keeps only lines that leave this row's commit point downwards. Lines that miss the
            // point's column or end in this row are skipped, and so is a line that comes in from
            // another column and leaves by another.
            if (start.middle != info.currentCommitColumn || start.bottom == GraphLine::none
                || (start.top != GraphLine::none && start.top != start.middle && start.bottom != start.middle))
                continue;
            // A line that also comes in from above counts as the commit's own only if it goes on
            // in the commit's column. A lane newly opened at the point has no top and may leave by
            // any column.
            if (start.top != GraphLine::none && start.bottom != info.currentCommitColumn)
                continue;
            uint8_t lane = start.bottom;
            const uint8_t id = start.id;
            bool ended = false;
            // Follows one lane a row at a time: its bottom in one row must be the top of a line in
            // the next. With the values of LaneCasesOfLinearForkAndOctopus, b's lane 1 passes c's
            // row as {1,1,1,1}, then meets d's row as {1,1,1,255}, whose middle 1 is d's column,
            // so the edge ends in d.
            for (int64_t k = r + 1; k < graph.rowCount() && !ended; ++k) {
                const auto& lines = rows[size_t(k)]->graphInfo.lines;
                const auto next = std::find_if(lines.begin(), lines.end(),
                                               [&](const GraphLine& l) { return l.top == lane; });
                ASSERT_NE(next, lines.end()) << "row " << k << " drops lane " << int(lane);
                // The id belongs to the line and not to the column, so it must stay the same even
                // where the lane moves sideways.
                EXPECT_EQ(next->id, id) << "row " << k;
                // Passing lanes never meet the point's column: a lane there runs into the commit.
                if (next->middle == rows[size_t(k)]->graphInfo.currentCommitColumn) {
                    reached.insert(graph.sha(k));
                    ended = true;
                } else {
                    ASSERT_NE(next->bottom, GraphLine::none) << "row " << k;
                    lane = next->bottom;
                }
            }
            EXPECT_TRUE(ended) << "row " << r << " has a lane that never ends";
        }
        const auto parents = graph.graphParents(r);
        const std::multiset<Sha> expected(parents.begin(), parents.end());
        if (partialRows.contains(r)) {
            for (const Sha& s : reached)
                EXPECT_TRUE(expected.contains(s)) << "row " << r;
        } else {
            EXPECT_EQ(reached, expected) << "row " << r << " " << graph.sha(r).hexString().toStdString();
        }
    }
}

} // namespace

// Takes git's own log as the reference for rows and parents, then checks that a second layout
// gives identical lanes and that references sit on the right rows.
TEST(RevisionGraph, RowsFollowGitAndEveryEdgeJoinsACommitToItsParents)
{
    uiApplication();
    TestRepo repo;
    buildHistory(repo);
    Harness harness(repo);
    harness.decorateAll();
    const RevisionVisualGraph& graph = *harness.source.visualGraph();

    // Rows: git's order, with the stash rows directly above their base commit, newest stash first.
    std::vector<std::string> expected;
    const std::string stashBase = repo.revParse("stash@{0}^");
    // Stash commits are not in this output, since refs/stash is neither a branch nor a tag; they
    // are put in by hand at their base. HEAD is on main here and adds no commit.
    for (const auto& line : repo.lines({"log", "--topo-order", "--format=%H", "--branches", "--tags", "HEAD"})) {
        if (line == stashBase) {
            expected.push_back(repo.revParse("stash@{0}"));
            expected.push_back(repo.revParse("stash@{1}"));
        }
        expected.push_back(line);
    }
    std::vector<std::string> actual;
    for (int64_t r = 0; r < graph.rowCount(); ++r)
        actual.push_back(graph.sha(r).hexString().toStdString());
    EXPECT_EQ(actual, expected);

    // Parents of every commit row are git's.
    QMap<QString, QStringList> gitParents;
    for (const auto& line : repo.lines({"log", "--format=%H %P", "--branches", "--tags"})) {
        // For a root commit %P is empty and the line ends in a space. Without SkipEmptyParts the
        // root would get one empty parent instead of an empty list.
        QStringList words = q(line).split(u' ', Qt::SkipEmptyParts);
        // QMap::insert takes the list by reference, so takeFirst has already removed the commit's
        // own hash when the rest is stored as its parents.
        gitParents.insert(words.takeFirst(), words);
    }
    for (int64_t r = 0; r < graph.rowCount(); ++r) {
        if (graph.isStash(r)) {
            // In git a stash commit also has the saved index as a parent. The graph keeps just the
            // base, so no line leads to a commit without a row.
            ASSERT_EQ(graph.parents(r).size(), 1u);
            EXPECT_EQ(graph.parents(r)[0], sha(stashBase));
            continue;
        }
        QStringList parents;
        for (const Sha& s : graph.parents(r))
            parents.append(s.hexString());
        EXPECT_EQ(parents, gitParents.value(graph.sha(r).hexString()));
    }
    expectEdgesJoinParents(harness.source);

    // The same data lays out the same lanes.
    std::vector<std::vector<GraphLine>> first;
    // The lines are copied, because the reload below replaces the decorated rows they come from.
    for (const auto& row : harness.source.decoratedRevisions())
        first.push_back(row->graphInfo.lines);
    harness.reload();
    harness.decorateAll();
    for (size_t r = 0; r < first.size(); ++r)
        EXPECT_EQ(harness.source.decoratedRevisions()[r]->graphInfo.lines, first[r]) << "row " << r;

    // Labels: the tag and the branch on their commits, branches in their line's colour.
    const auto v1 = graph.row(sha(repo.revParse("v1^{commit}")));
    // Only the tag is expected on this row: feature has moved on to "feature two" since v1 was
    // set. A tag label carries no graphColumn, while the branch label on the HEAD row carries the
    // id of its line.
    ASSERT_TRUE(v1);
    const auto& labels = harness.source.decoratedRevisions()[size_t(*v1)]->references;
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].reference->fullReference(), QStringLiteral("refs/tags/v1"));
    EXPECT_FALSE(labels[0].graphColumn);
    const auto& headRow = harness.source.decoratedRevisions()[size_t(*graph.row(sha(repo.revParse("HEAD"))))];
    EXPECT_TRUE(headRow->isHead);
    ASSERT_FALSE(headRow->references.isEmpty());
    EXPECT_EQ(headRow->references[0].graphColumn, headRow->graphInfo.lineId);
}

// A stash commit that a branch keeps in the history is shown once, on its commit's row, which
// carries the stash's label; where the branch is filtered out the stash row comes back.
TEST(RevisionGraph, AStashABranchKeepsIsLabelledOnItsCommitRow)
{
    uiApplication();
    TestRepo repo;
    buildHistory(repo);
    // stash@{1} is the first stash made. With a branch on it, git log reaches it like an ordinary
    // commit, together with the index commit that is its second parent.
    repo.git({"branch", "kept", "stash@{1}"});
    const Sha kept = sha(repo.revParse("stash@{1}"));
    // Collects each row that shows the kept commit. Comparing the whole list with one expected
    // entry also catches the commit being shown twice, once as a stash and once as a commit.
    const auto rowsShowing = [&](const RevisionVisualGraph& graph) {
        std::vector<std::pair<bool, QStringList>> rows; // stash row?, labelled stashes
        for (int64_t r = 0; r < graph.rowCount(); ++r) {
            if (graph.sha(r) != kept)
                continue;
            QStringList names;
            for (const auto& stash : graph.labelledStashes(r))
                names << stash->reflogName();
            rows.emplace_back(graph.isStash(r), names);
        }
        return rows;
    };
    using Rows = std::vector<std::pair<bool, QStringList>>;
    Harness plain(repo);
    EXPECT_EQ(rowsShowing(*plain.source.visualGraph()), (Rows{{false, {"stash@{1}"}}}));
    // The other stash has no branch on it, so it must still get a stash row of its own.
    const int64_t newest = *plain.source.visualGraph()->row(sha(repo.revParse("stash@{0}")));
    EXPECT_TRUE(plain.source.visualGraph()->isStash(newest));
    plain.decorateAll();
    expectEdgesJoinParents(plain.source);

    // Only main is loaded, so the kept branch no longer reaches the stash, but the stash's base is
    // main's tip and has a row to sit above. No decoration is needed, as only the visual graph is
    // read.
    Harness filtered(repo, {QStringLiteral("refs/heads/main")});
    EXPECT_EQ(rowsShowing(*filtered.source.visualGraph()), (Rows{{true, {"stash@{1}"}}}));
}

// Lays out five commits by hand, a on b, b on c, d and e, and c on e. Expected lines are written
// as id, top, middle and bottom, with 255 where a line has no top or no bottom.
TEST(RevisionGraph, LaneCasesOfLinearForkAndOctopus)
{
    // layoutRow fills the object it is called on with the lanes below the row and reads the lanes
    // above from its argument. The two objects therefore swap roles with each row, and calling
    // them out of turn would lay a row out under the wrong lanes.
    GraphLanes above;
    GraphLanes below;
    const Sha a{1}, b{2}, c{3}, d{4}, e{5};
    // A branch tip opens lane 0; its parent continues it; the root ends it.
    GraphInfo tip = below.layoutRow(above, a, std::vector<Sha>{b});
    EXPECT_EQ(tip.lines, (std::vector<GraphLine>{{0, 255, 0, 0}}));
    GraphInfo second = above.layoutRow(below, b, std::vector<Sha>{c, d, e});
    // An octopus whose further parents have no lane opens new ones at the right end.
    EXPECT_EQ(second.lines, (std::vector<GraphLine>{{0, 0, 0, 0}, {1, 255, 0, 1}, {2, 255, 0, 2}}));
    // c continues in lane 0 towards e while lane 2 already leads there, so both lanes stay open
    // and meet only in the root row.
    GraphInfo fork = below.layoutRow(above, c, std::vector<Sha>{e});
    // The merge's further parent e already has lane 2: the line joins it, no new lane.
    EXPECT_EQ(fork.lines, (std::vector<GraphLine>{{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}}));
    // d has no parents, so its lane 1 ends with bottom 255 and the lane to its right closes the
    // gap, moving from 2 to 1 but keeping id 2.
    GraphInfo dRow = above.layoutRow(below, d, {});
    EXPECT_EQ(dRow.lines, (std::vector<GraphLine>{{0, 0, 0, 0}, {1, 1, 1, 255}, {2, 2, 1, 1}}));
    EXPECT_EQ(dRow.currentCommitColumn, 1);
    GraphInfo root = below.layoutRow(above, e, {});
    // Two lanes reach the root: the first takes the point, the other ends in it from the right.
    EXPECT_EQ(root.lines, (std::vector<GraphLine>{{0, 0, 0, 255}, {2, 1, 0, 255}}));
    EXPECT_TRUE(below.lines().empty());
    // A lone root with no lanes still gets a point.
    GraphLanes empty;
    // This object was last filled by d's row. Column 0 and id 0 show that the result depends on
    // the empty lanes passed in and not on those older contents.
    const GraphInfo lone = above.layoutRow(empty, a, {});
    EXPECT_EQ(lone.currentCommitColumn, 0);
    EXPECT_EQ(lone.lineId, 0);
}

TEST(RevisionGraph, OctopusWiderThanTheLaneIndexDegradesWithoutCorruptingOtherRows)
{
    uiApplication();
    TestRepo repo;
    repo.commit("root");
    std::string stream;
    // 300 one-commit side roots made through fast-import, then one merge of all of them.
    stream += "reset refs/heads/main\nfrom " + repo.revParse("HEAD") + "\n\n";
    // No side commit has a "from", so each starts its branch as a root. Marks begin at 1 because
    // fast-import reserves 0, and "data 2" counts the bytes of the message "s" and its newline.
    for (int i = 0; i < 300; ++i)
        stream += "commit refs/heads/side" + std::to_string(i) + "\nmark :" + std::to_string(i + 1)
            + "\ncommitter T <t@e> " + std::to_string(1700000000 + i) + " +0000\ndata 2\ns\n\n";
    stream += "commit refs/heads/main\ncommitter T <t@e> 1800000000 +0000\ndata 2\nm\nfrom " + repo.revParse("HEAD")
        + "\n";
    for (int i = 0; i < 300; ++i)
        stream += "merge :" + std::to_string(i + 1) + "\n";
    stream += "\n";
    repo.git({"fast-import", "--quiet"}, stream);
    std::string deletions;
    for (int i = 0; i < 300; ++i)
        deletions += "delete refs/heads/side" + std::to_string(i) + "\n";
    // Runs after the merge exists, so the side roots stay reachable through main alone and no
    // longer carry 300 branch labels.
    repo.git({"update-ref", "--stdin"}, deletions);
    // fast-import moves the ref but leaves the index and work tree as they were; the reset brings
    // them in line with the new main.
    repo.git({"reset", "-q", "--hard", "main"});

    Harness harness(repo);
    harness.decorateAll();
    const auto& rows = harness.source.decoratedRevisions();
    // One merge, 300 side roots and the first commit.
    ASSERT_EQ(harness.source.rowCount(), 302);
    const GraphInfo& octopus = rows[0]->graphInfo;
    // Lane 0 to the first parent and lanes 1..254 to further parents; the rest get none here.
    EXPECT_EQ(octopus.lines.size(), 255u);
    for (const GraphLine& line : octopus.lines)
        EXPECT_LT(line.bottom, 255);
    // Once fewer than 200 lanes are open again, the roots show their points.
    EXPECT_NE(rows.back()->graphInfo.currentCommitColumn, GraphLine::none);
    // Row 0 has 301 parents but 255 lanes, which leaves 46 parents without a line, so it is
    // checked as a partial row. The other rows must still match exactly.
    expectEdgesJoinParents(harness.source, {0});
}

TEST(RevisionGraph, FilterHideAndCollapseChooseTheRowsGitReaches)
{
    uiApplication();
    TestRepo repo;
    buildHistory(repo);
    // Stash rows are left out, because the rev-list output they are compared with does not contain
    // stashes.
    auto rowsOf = [](const RevisionVisualGraph& graph) {
        std::set<std::string> out;
        for (int64_t r = 0; r < graph.rowCount(); ++r)
            if (!graph.isStash(r))
                out.insert(graph.sha(r).hexString().toStdString());
        return out;
    };
    auto gitSet = [&](const std::vector<std::string>& args) {
        std::vector<std::string> full{"rev-list"};
        full.insert(full.end(), args.begin(), args.end());
        const auto lines = repo.lines(full);
        return std::set<std::string>(lines.begin(), lines.end());
    };

    {
        Harness filtered(repo, {QStringLiteral("refs/heads/docs")});
        EXPECT_EQ(rowsOf(*filtered.source.visualGraph()), gitSet({"docs"}));
    }
    {
        // Only "docs one" disappears. Its parent base is still reached by main, as are the commits
        // that both tags point at.
        Harness hidden(repo, {}, {QStringLiteral("refs/heads/docs"), QStringLiteral("refs/tags/")});
        EXPECT_EQ(rowsOf(*hidden.source.visualGraph()), gitSet({"main", "feature", "topic", "fix"}));
    }
    {
        Harness collapsed(repo);
        // main~2 is the octopus merge, below "main three" and "main two". Inserting it has no
        // effect on the graph already built, hence the reload.
        const std::string merge = repo.revParse("main~2");
        collapsed.source.collapsedRevisions.insert(sha(merge));
        collapsed.reload();
        const RevisionVisualGraph& graph = *collapsed.source.visualGraph();
        // The merged tips lie only on the collapsed side lines, so they go with them.
        auto expected = gitSet({"--branches", "--tags"});
        // topic and fix have one commit each beyond base, so removing the two tips removes their
        // whole side lines. The feature commits stay, because the octopus reaches them through its
        // first parent.
        expected.erase(repo.revParse("topic"));
        expected.erase(repo.revParse("fix"));
        EXPECT_EQ(rowsOf(graph), expected);
        const int64_t row = *graph.row(sha(merge));
        EXPECT_TRUE(graph.isCollapsed(row));
        // Collapsing cuts the edges that are drawn, not the commit's data: graphParents keeps the
        // first parent while parents still lists all three.
        EXPECT_EQ(graph.graphParents(row).size(), 1u);
        EXPECT_EQ(graph.parents(row).size(), 3u);
        collapsed.decorateAll();
        expectEdgesJoinParents(collapsed.source);
    }
    {
        // Without references on the merged side, collapse-all hides what only the merges reach.
        Harness all(repo, {QStringLiteral("refs/heads/main")});
        all.source.collapseAllMode = true;
        all.reload();
        EXPECT_EQ(rowsOf(*all.source.visualGraph()), gitSet({"--first-parent", "main"}));
    }
}

TEST(RevisionGraph, AheadBehindAndReachability)
{
    uiApplication();
    TestRepo upstream;
    upstream.commit("one");
    upstream.commit("two");
    krel::test::TempDir dir;
    const std::string path = dir.file("clone");
    runProgram({"git", "clone", "-q", upstream.path(), path}, dir.path());
    TestRepo clone = TestRepo::at(path);
    // Made after the clone and then fetched, so the clone's origin/main has a commit that its main
    // lacks, which puts main one behind. The two local commits put it two ahead.
    upstream.commit("upstream three");
    clone.git({"fetch", "-q"});
    clone.commit("local three");
    clone.commit("local four");
    // HEAD~3 from "local four" is "one", so "other one" lies on neither main nor origin/main and
    // must be neither ahead nor behind.
    clone.branch("other", "HEAD~3");
    clone.checkout("other");
    clone.commit("other one");
    // Has to come before the load: the reachability expected below is that of main being checked
    // out.
    clone.checkout("main");

    Harness harness(clone);
    harness.decorateAll();
    const RevisionVisualGraph& graph = *harness.source.visualGraph();
    using State = DecoratedRevision::AheadBehindState;
    std::map<std::string, std::pair<State, bool>> byMessage;
    for (int64_t r = 0; r < graph.rowCount(); ++r) {
        const auto& row = harness.source.decoratedRevisions()[size_t(r)];
        const std::string message = clone.git({"log", "-1", "--format=%s", graph.sha(r).hexString().toStdString()});
        // git ends its output with a newline, which is cut off to get the key. The subjects must
        // be distinct, or one row would overwrite another.
        byMessage[message.substr(0, message.size() - 1)] = {row->aheadBehind, row->isReachable};
    }
    EXPECT_EQ(byMessage["local four"], std::make_pair(State::Ahead, true));
    EXPECT_EQ(byMessage["local three"], std::make_pair(State::Ahead, true));
    EXPECT_EQ(byMessage["upstream three"], std::make_pair(State::Behind, false));
    EXPECT_EQ(byMessage["two"], std::make_pair(State::None, true));
    EXPECT_EQ(byMessage["other one"], std::make_pair(State::None, false));
}
