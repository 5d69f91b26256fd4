/*
 * Tests the commit table from real git repositories up to drawn pixels. TableHarness loads a
 * repository, reloads a RevisionsDataSource from it and puts a RevisionTableModel and
 * RevisionTableView on top. The graph is usable right after the reload, but headers arrive later
 * through the job queue, so tests that read texts or fonts wait for headersLoaded first. Searches
 * are set on the source and reach the cells through the model.
 */
#include "support/ShaText.h"
#include "RevisionList/RevisionTableView.h"
#include "RevisionList/RevisionTextDelegate.h"
#include "Jobs/JobQueue.h"
#include "RevisionList/Graph/RevisionListGraphPainter.h"
#include "ui/Palettes.h"
#include "ui/Screenshots.h"
#include "RevisionListRepository.h"
#include "ui/UiApplication.h"
#include "Appearance/ThemeColor.h"
#include "platform/Consts.h"
#include "platform/Gui/DesignConsts.h"

#include <QHeaderView>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

namespace {

// main with a merged feature branch, a fix branch left open, a tag and a stash.
void buildBranches(TestRepo& repo)
{
    // Both branches start at the first commit. The next commit on main makes the histories
    // diverge, so merging feature needs a real merge commit with feature's tip as second parent.
    // The result is seven commits and one stash, which makes eight rows.
    repo.commitFile("a.txt", "1", "Initial commit");
    repo.branch("feature");
    repo.branch("fix");
    repo.commitFile("b.txt", "1", "Add the build script");
    repo.checkout("feature");
    repo.commitFile("f.txt", "1", "Start the feature");
    repo.commitFile("f.txt", "2", "Finish the feature");
    repo.checkout("fix");
    repo.commitFile("x.txt", "1", "Fix the crash on start");
    repo.checkout("main");
    repo.merge({"feature"}, "Merge branch 'feature'");
    repo.tag("v1.0");
    repo.commitFile("a.txt", "2", "Update the readme");
    // A stash needs an uncommitted change to a tracked file.
    repo.write("a.txt", "3");
    repo.stash("Try another layout");
}

// Member order matters: the model is built on the source, and members are destroyed in reverse, so
// the view goes before the model, the model before the source, and the queue last.
struct TableHarness {
    std::shared_ptr<krel::JobQueue> queue = krel::JobQueue::create();
    LoadedRepository loaded;
    RevisionsDataSource source{coreHeadersLoader()};
    RevisionTableModel model{source};
    RevisionTableView view;

    explicit TableHarness(TestRepo& repo)
        : loaded(loadRepository(repo))
    {
        // The model is attached before the reload, so the view is already listening when the rows
        // arrive.
        view.setRevisionModel(&model);
        source.reload(*loaded.data, loaded.data->revisionStorage, loaded.gitModule, queue);
        view.resize(900, 260);
    }
    // Meant to be polled with waitFor. It stops at the first row without a header, and a source
    // with no rows counts as loaded.
    bool headersLoaded()
    {
        for (int64_t r = 0; r < source.rowCount(); ++r) {
            auto row = source.decorated(r);
            if (!row || !row->revisionHeader)
                return false;
        }
        return true;
    }
};

} // namespace

// Compares every cell text with what git prints for the same commits in the same order. The stash
// takes row 0, so table row r matches line r - 1 of the log.
TEST(RevisionTable, ColumnsAndCellTextsFollowGit)
{
    uiApplication();
    TestRepo repo;
    buildBranches(repo);
    TableHarness t(repo);
    ASSERT_EQ(t.model.columnCount(), 4);
    EXPECT_EQ(t.model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Subject"));
    EXPECT_EQ(t.model.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Date"));
    ASSERT_TRUE(waitFor([&] { return t.headersLoaded(); }));

    const auto expected = repo.lines({"log", "--topo-order", "--format=%h|%an|%s", "--branches", "--tags", "HEAD"});
    // Row 0 is the stash, shown by its own message.
    EXPECT_EQ(t.model.index(0, RevisionTableModel::Subject).data().toString(), QStringLiteral("Try another layout"));
    ASSERT_EQ(t.model.rowCount(), int(expected.size()) + 1);
    for (int r = 1; r < t.model.rowCount(); ++r) {
        const QStringList parts = QString::fromStdString(expected[size_t(r - 1)]).split(u'|');
        // Git lengthens %h when seven digits are ambiguous, while the column shows seven, so the
        // expected text is cut to that length.
        EXPECT_EQ(t.model.index(r, RevisionTableModel::ShaColumn).data().toString(), parts[0].left(7));
        EXPECT_EQ(t.model.index(r, RevisionTableModel::Author).data().toString(), parts[1]);
        EXPECT_EQ(t.model.index(r, RevisionTableModel::Subject).data().toString(), parts[2]);
    }
    // HEAD's row is bold; the open fix branch is not reachable from HEAD.
    EXPECT_TRUE(t.model.index(1, 0).data(Qt::FontRole).value<QFont>().bold());
    // The row is looked up through the graph because the position of the unmerged commit depends
    // on git's ordering.
    const int fixRow = int(*t.source.visualGraph()->row(sha(repo.revParse("fix"))));
    EXPECT_FALSE(t.model.decoratedRow(fixRow)->isReachable);
    EXPECT_TRUE(t.model.index(fixRow, 1).data(Qt::ForegroundRole).isValid());
}

// Six long tag names on one commit need far more than the 120 pixels the cell gets. The delegate
// paints into a 600 pixel wide image, so anything that spills over stays visible to the check.
TEST(RevisionTable, LabelsThatDoNotFitStayInTheSubjectColumn)
{
    uiApplication();
    TestRepo repo;
    repo.commitFile("a.txt", "1", "Initial commit");
    for (int i = 0; i < 6; ++i)
        repo.tag("release-candidate-" + std::to_string(i));
    TableHarness t(repo);
    ASSERT_TRUE(waitFor([&] { return t.headersLoaded(); }));

    QImage image(600, 24, QImage::Format_ARGB32_Premultiplied);
    // Starting fully transparent means that any pixel with a nonzero alpha was painted by the
    // delegate.
    image.fill(Qt::transparent);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 120, 24);
    option.palette = lightPalette();
    option.state = QStyle::State_Enabled;
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter painter(&image);
        t.view.itemDelegateForColumn(RevisionTableModel::Subject)
            ->paint(&painter, option, t.model.index(0, RevisionTableModel::Subject));
    }
    int outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = option.rect.right() + 1; x < image.width(); ++x)
            outside += qAlpha(image.pixel(x, y)) != 0;
    EXPECT_EQ(outside, 0);
}

// Only a stash loses its "On <branch>: " prefix. The "WIP on" case shows that cutting at the first
// colon would be wrong, and the last case shows that an ordinary commit keeps text before a colon.
TEST(RevisionTable, StashSubjects)
{
    struct Case {
        const char* message;
        bool isStash;
        const char* shown;
    };
    const Case cases[] = {{"On main: Try this", true, "Try this"},
                          {"WIP on main: 1234567 Commit", true, "WIP on main: 1234567 Commit"},
                          {"No separator", true, "No separator"},
                          {"Fix: the crash", false, "Fix: the crash"}};
    for (const auto& c : cases)
        EXPECT_EQ(RevisionTableModel::subjectText(QString::fromUtf8(c.message), c.isStash), QString::fromUtf8(c.shown))
            << c.message;
}

TEST(RevisionTable, CollapsingAndExpandingAMergeKeepsTheSelection)
{
    uiApplication();
    TestRepo repo;
    buildBranches(repo);
    // With the branch deleted, its two commits are reached only through the merge's second parent.
    repo.git({"branch", "-D", "feature"});
    TableHarness t(repo);
    const Sha merge = sha(repo.revParse("v1.0"));
    const Sha readme = sha(repo.revParse("main"));
    // v1.0 is the merge, ^2 its second parent "Finish the feature", and ~1 the commit before that,
    // "Start the feature".
    const Sha start = sha(repo.revParse("v1.0^2~1"));
    const int rows = t.model.rowCount();

    t.view.selectCommits({readme, merge});
    t.view.setMergeCollapsed(merge, true, *t.loaded.data, t.loaded.gitModule, t.queue);
    // Collapsing hides both feature commits, so eight rows become six. The selection is kept by
    // commit, not by row number, which matters because rows below the merge move.
    EXPECT_EQ(t.model.rowCount(), rows - 2);
    EXPECT_EQ(t.view.selectedCommits(), (QList<Sha>{readme, merge}));

    t.view.setMergeCollapsed(merge, false, *t.loaded.data, t.loaded.gitModule, t.queue);
    EXPECT_EQ(t.model.rowCount(), rows);
    EXPECT_EQ(t.view.selectedCommits(), (QList<Sha>{readme, merge}));

    // A selected commit hidden by the collapse drops out; with none left, row 0 is selected.
    t.view.selectCommits({start});
    t.view.setMergeCollapsed(merge, true, *t.loaded.data, t.loaded.gitModule, t.queue);
    EXPECT_EQ(t.view.selectedCommits(), (QList<Sha>{t.source.visualGraph()->sha(0)}));
}

// Clicks the centre of the merge's graph point and expects exactly one request that names the
// merge. No wait for headers is needed, since the point's position comes from the graph.
TEST(RevisionTable, ClickOnAMergePointTogglesIt)
{
    uiApplication();
    TestRepo repo;
    buildBranches(repo);
    TableHarness t(repo);
    t.view.show();
    const Sha merge = sha(repo.revParse("v1.0"));
    const int row = int(*t.source.visualGraph()->row(merge));
    QList<Sha> requested;
    QObject::connect(t.view.subjectDelegate(), &RevisionSubjectDelegate::mergeCollapseRequested,
                     [&](const Sha& s) { requested.append(s); });
    const DecoratedRevision* decorated = t.model.decoratedRow(row);
    const QRect cell = t.view.visualRect(t.model.index(row, 0));
    // pointRect is relative to the cell, while the click goes to the viewport, so the cell's top
    // left corner is added.
    const QPointF point = RevisionListGraphPainter::pointRect(*decorated, cell.height()).center() + cell.topLeft();
    QTest::mouseClick(t.view.viewport(), Qt::LeftButton, {}, point.toPoint());
    EXPECT_EQ(requested, QList<Sha>{merge});
}

namespace {

// One pixel of exactly this colour is enough; alpha is ignored. The cell must be in the image's
// own pixel coordinates. A blended edge pixel does not count, so the colour has to appear solid
// somewhere.
bool cellShows(const QImage& image, const QRect& cell, const QColor& color)
{
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (image.pixelColor(x, y).rgb() == color.rgb())
                return true;
    return false;
}

} // namespace

TEST(RevisionTable, RowsAreDrawnInTheDesignsFontsAndColours)
{
    uiApplication();
    TestRepo repo;
    buildBranches(repo);
    TableHarness t(repo);
    t.view.setPalette(lightPalette());
    t.view.show();
    ASSERT_TRUE(waitFor([&] { return t.headersLoaded(); }));
    const int fixRow = int(*t.source.visualGraph()->row(sha(repo.revParse("fix"))));
    const QFont head = t.model.index(1, 0).data(Qt::FontRole).value<QFont>();
    // Row 1 is HEAD's commit and takes the bold font; the fix row below takes the regular one of
    // the same family of constants.
    EXPECT_EQ(head, DesignConsts::monospacedDigitBoldFont());
    EXPECT_EQ(head.pixelSize(), 12);
    EXPECT_EQ(t.model.index(fixRow, 0).data(Qt::FontRole).value<QFont>(), DesignConsts::monospacedDigitFont());

    // The open fix branch: its commit point in its lane's colour, its label in its column's.
    const DecoratedRevision& fix = *t.model.decoratedRow(fixRow);
    ASSERT_EQ(fix.references.size(), 1);
    ASSERT_TRUE(fix.references[0].graphColumn);
    // Grabbing the viewport, not the whole view, leaves out the header, so visualRect's
    // coordinates fit the image directly.
    const QImage image = t.view.viewport()->grab().toImage();
    const QRect cell = t.view.visualRect(t.model.index(fixRow, RevisionTableModel::Subject));
    EXPECT_TRUE(cellShows(image, cell, DesignConsts::graphColors()[fix.graphInfo.lineId % 9]));
    const QString label = Consts::referenceLabelBackgroundColorNames()[*fix.references[0].graphColumn % 9];
    EXPECT_TRUE(cellShows(image, cell, ThemeColor::named(label).color(lightPalette())));
}

TEST(RevisionTable, ScreenshotsInLightAndDarkPalettes)
{
    uiApplication();
    TestRepo repo;
    buildBranches(repo);
    TableHarness t(repo);
    // Without the wait, the pictures could show rows whose headers have not arrived.
    ASSERT_TRUE(waitFor([&] { return t.headersLoaded(); }));
    EXPECT_TRUE(saveScreenshotsInBothPalettes(t.view, QStringLiteral("revision-list")));
}

namespace {

// The matches may stay empty where only the highlighted text is tested, because a context search
// highlights its string in cells whether or not their commit is among the matches.
RevisionContextSearch contextSearch(const char* text, QSet<Sha> matches = {})
{
    return {QString::fromUtf8(text), std::move(matches)};
}

// Here the matches do count: a row outside them gets neither a highlight nor a date mark.
RevisionSearch sidebarSearch(RevisionSearchQuery::Type type, const char* text, QSet<Sha> matches)
{
    return {{type, RevisionSearchQuery::Scope::repository, QString::fromUtf8(text)}, std::move(matches)};
}

} // namespace

// Sets each pair of searches on the source and checks one row's highlight strings and date mark. A
// context search highlights subject, author and sha of a commit but only the subject of a stash. A
// message search highlights just the subject of matching commits; a matching stash, or a match by
// author, gets the date mark alone. With both searches set, the context string wins while the
// sidebar search still marks the date.
TEST(RevisionTable, CellsHighlightByTheSearchRules)
{
    uiApplication();
    TestRepo repo;
    buildBranches(repo);
    TableHarness t(repo);
    ASSERT_TRUE(waitFor([&] { return t.headersLoaded(); }));
    const auto& graph = *t.source.visualGraph();
    const int stash = 0;
    const int head = 1;
    ASSERT_TRUE(graph.isStash(stash));
    const Sha feature = sha(repo.revParse("feature"));
    const int featureRow = int(*graph.row(feature));
    const Sha stashSha = graph.sha(stash);
    using Type = RevisionSearchQuery::Type;
    const std::optional<QString> none;
    const auto text = [](const char* s) { return std::optional<QString>(QString::fromUtf8(s)); };

    struct Case {
        const char* name;
        std::optional<RevisionContextSearch> context;
        std::optional<RevisionSearch> sidebar;
        int row;
        // An empty optional means that the cell must highlight nothing.
        std::optional<QString> subject, author, sha;
        bool dateMark;
    };
    const Case cases[] = {
        {"no search", {}, {}, head, none, none, none, false},
        {"context, commit", contextSearch("the"), {}, head, text("the"), text("the"), text("the"), false},
        {"context, stash", contextSearch("the"), {}, stash, text("the"), none, none, false},
        {"message search, match", {}, sidebarSearch(Type::message, "feature", {feature, stashSha}), featureRow,
         text("feature"), none, none, true},
        {"message search, other row", {}, sidebarSearch(Type::message, "feature", {feature, stashSha}), head, none,
         none, none, false},
        {"message search, stash", {}, sidebarSearch(Type::message, "feature", {feature, stashSha}), stash, none, none,
         none, true},
        {"author search", {}, sidebarSearch(Type::author, "Thor", {feature}), featureRow, none, none, none, true},
        {"context before sidebar", contextSearch("x"), sidebarSearch(Type::message, "feature", {feature}), featureRow,
         text("x"), text("x"), text("x"), true},
    };
    for (const auto& c : cases) {
        // Both searches are overwritten for every case, including with empty ones, so nothing
        // carries over from the case before.
        t.source.setContextSearch(c.context);
        t.source.sidebarSearch = c.sidebar;
        const auto highlight = [&](int column) { return RevisionTextDelegate::highlightString(t.model.index(c.row, column)); };
        EXPECT_EQ(highlight(RevisionTableModel::Subject), c.subject) << c.name;
        EXPECT_EQ(highlight(RevisionTableModel::Author), c.author) << c.name;
        EXPECT_EQ(highlight(RevisionTableModel::ShaColumn), c.sha) << c.name;
        EXPECT_EQ(highlight(RevisionTableModel::Date), none) << c.name;
        EXPECT_EQ(t.model.index(c.row, RevisionTableModel::Date).data(RevisionTableModel::SearchMatchRole).toBool(),
                  c.dateMark)
            << c.name;
    }

    // HEAD's four texts are bold, every other row's regular.
    for (int column = 0; column < RevisionTableModel::ColumnCount; ++column) {
        EXPECT_TRUE(t.model.index(head, column).data(Qt::FontRole).value<QFont>().bold()) << column;
        EXPECT_FALSE(t.model.index(featureRow, column).data(Qt::FontRole).value<QFont>().bold()) << column;
    }
}

// Changing a context search must report just the rows whose look changes: those matching before or
// after. The second half checks stepping from match to match.
TEST(RevisionTable, ContextSearchReloadsTheRowsItChanges)
{
    uiApplication();
    TestRepo repo;
    buildBranches(repo);
    TableHarness t(repo);
    ASSERT_TRUE(waitFor([&] { return t.headersLoaded(); }));
    const auto& graph = *t.source.visualGraph();
    // The searches below use rows up to 5, so at least six rows are needed.
    ASSERT_GE(graph.rowCount(), 6);
    std::set<int> reloaded;
    QObject::connect(&t.model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
        // A match can alter several cells of a row, so each signal has to span all columns.
        EXPECT_EQ(from.column(), 0);
        EXPECT_EQ(to.column(), RevisionTableModel::ColumnCount - 1);
        for (int r = from.row(); r <= to.row(); ++r)
            reloaded.insert(r);
    });
    // Matches are kept as commits, so row numbers are translated through the graph.
    const auto shas = [&](std::initializer_list<int> rows) {
        QSet<Sha> set;
        for (int r : rows)
            set.insert(graph.sha(r));
        return set;
    };

    t.source.setContextSearch(contextSearch("a", shas({2, 3})));
    EXPECT_EQ(reloaded, (std::set<int>{2, 3}));
    reloaded.clear();
    t.source.setContextSearch(contextSearch("ab", shas({3, 5})));
    // Row 2 lost its match, row 5 gained one, and row 3 still matches but with another string, so
    // all three are reported.
    EXPECT_EQ(reloaded, (std::set<int>{2, 3, 5}));
    EXPECT_EQ(t.source.contextSearch()->searchString, QStringLiteral("ab"));

    struct Case {
        int64_t from;
        bool includingStart;
        std::optional<int64_t> expected;
    };
    // The matches are rows 3 and 5. From 3 the answer is 3 when the start counts and 5 when it
    // does not. After 5 there is none, as the search does not wrap round to the top. A start of -1
    // lies before the first row, so row 0 would be considered too.
    const Case cases[] = {{3, true, 3}, {3, false, 5}, {5, false, std::nullopt}, {0, false, 3}, {-1, false, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(t.source.nextContextSearchMatch(c.from, c.includingStart), c.expected) << c.from;

    reloaded.clear();
    t.source.setContextSearch(std::nullopt);
    // Clearing reports the rows of the last search only; row 2 had already been reset by the
    // second one.
    EXPECT_EQ(reloaded, (std::set<int>{3, 5}));
    EXPECT_EQ(t.source.nextContextSearchMatch(0, true), std::nullopt);

    reloaded.clear();
    t.source.reloadDecoratedRows();
    EXPECT_EQ(int(reloaded.size()), t.model.rowCount());

    // An empty list has no match.
    RevisionsDataSource empty{coreHeadersLoader()};
    empty.setContextSearch(contextSearch("a", shas({2})));
    EXPECT_EQ(empty.nextContextSearchMatch(0, true), std::nullopt);
}

TEST(RevisionTable, HighlightedScreenshots)
{
    uiApplication();
    TestRepo repo;
    buildBranches(repo);
    // These two subjects add a scope in parentheses, a message body and a bracketed tag to the
    // plain subjects of buildBranches.
    repo.commitFile("c.txt", "1", "fix(ui): align the labels\n\nThe body of the message.");
    repo.commitFile("c.txt", "2", "[WIP] fix: the typo in the feature list");
    TableHarness t(repo);
    ASSERT_TRUE(waitFor([&] { return t.headersLoaded(); }));
    const auto& graph = *t.source.visualGraph();
    QSet<Sha> matches;
    // Matches are collected from the displayed subjects, which is why the headers must be loaded
    // by now.
    for (int r = 0; r < t.model.rowCount(); ++r)
        if (t.model.index(r, RevisionTableModel::Subject).data().toString().contains(QStringLiteral("the")))
            matches.insert(graph.sha(r));
    t.source.setContextSearch(contextSearch("the", matches));
    t.source.sidebarSearch = sidebarSearch(RevisionSearchQuery::Type::author, "Thor", {graph.sha(3), graph.sha(5)});
    // setContextSearch reports its changed rows itself, whereas sidebarSearch is assigned
    // directly, so all rows are reloaded to show its marks.
    t.source.reloadDecoratedRows();
    // The selected row lies between the two author matches in rows 3 and 5, so the pictures show
    // selected and unselected rows side by side.
    t.view.selectRow(4);
    EXPECT_TRUE(saveScreenshotsInBothPalettes(t.view, QStringLiteral("revision-list-highlighted")));
}
