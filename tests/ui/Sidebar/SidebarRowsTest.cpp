// The branch outline built from a real repository: groups, folders, orders, filter, expansion.

#include "SidebarTestSupport.h"

#include "Commands/CommandSupport.h"
#include "Commands/Submodule/UpdateSubmodule.h"
#include "Sidebar/Items/RefSidebarItem.h"
#include "Sidebar/Items/SubmoduleSidebarItem.h"
#include "Sidebar/Outline/SidebarModel.h"
#include "Sidebar/Outline/SidebarOutlineView.h"
#include "Widgets/TextFields/FilterTextField.h"
#include "Widgets/TextFields/TextFieldWithFirstResponderEvent.h"
#include "platform/Gui/DesignConsts.h"
#include "support/SubmoduledRepo.h"

#include <QToolButton>
#include <QTreeView>

#include <functional>

namespace krel::test {
namespace {

// The path names a row by its titles, joined with " > ". The result is full reference names such
// as "refs/heads/fix/b/keep", so it can be compared directly with what "git for-each-ref
// --format=%(refname)" prints.
QStringList rowsRefNamesUnder(SidebarController* sidebar, const QString& path)
{
    return SidebarTest::sidebarReferenceNames(SidebarTest::sidebarRow(sidebar, path));
}

// Row and index are looked up anew on every call and neither is kept, so the answer stays right
// after a filter or a refresh has changed the rows.
bool sidebarRowExpanded(SidebarController* sidebar, const QString& path)
{
    return sidebar->outlineView()->isExpanded(sidebar->model()->indexOf(SidebarTest::sidebarRow(sidebar, path)));
}

// Types the text as the user does, over what the field holds, and waits for its rows.
void setSidebarFilter(SidebarController* sidebar, const QString& text)
{
    // Text goes in as key events rather than through setText, so the field's handling of typed
    // keys runs too. Select all with Backspace empties the field first; otherwise the new text
    // would be added to the last filter.
    QLineEdit* field = sidebar->filterTextField()->textField();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    // The wait also has to end for blank text, when all rows are back, so showsFilteredRows()
    // tells that the rows have caught up with the field and not that a filter is active.
    // ASSERT_TRUE needs a void function and leaves just this helper: after a timeout the calling
    // test is marked failed but runs on.
    ASSERT_TRUE(waitFor([&] { return sidebar->showsFilteredRows(); }));
}

} // namespace

// Expected rows come mostly from git itself, run on the same repository, so the fixture can gain
// references without edits to those checks. QStringList equality covers order and number as well
// as names. The nested and pinned rows are spelled out, because git's flat lists say nothing of
// how names are split into folders.
TEST_F(SidebarTest, RowsAgreeWithGit)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    QStringList tops;
    for (const SidebarItem* item : sidebar->items())
        tops << item->title;
    EXPECT_EQ(tops, (QStringList{"Pinned", "Branches", "Remotes", "Tags", "Stashes", "Submodules", "Worktrees"}));

    EXPECT_EQ(rowsRefNamesUnder(sidebar, "Branches"), gitLines({"for-each-ref", "--format=%(refname)", "refs/heads"}));
    EXPECT_EQ(rowsRefNamesUnder(sidebar, "Remotes"), gitLines({"for-each-ref", "--format=%(refname)", "refs/remotes"}));
    EXPECT_EQ(rowsRefNamesUnder(sidebar, "Tags"), gitLines({"for-each-ref", "--format=%(refname)", "refs/tags"}));
    // Nested folders, and the branches of a remote whose name has a "/" under that remote.
    EXPECT_EQ(childTitles(sidebarRow(sidebar, "Branches > feature")), (QStringList{"a", "login"}));
    // The branch refs/heads/fix/b/keep gives one folder for each part before the last: "fix", then
    // "b", with the row "keep" inside.
    EXPECT_EQ(childTitles(sidebarRow(sidebar, "Branches > fix > b")), (QStringList{"keep"}));
    EXPECT_EQ(childTitles(sidebarRow(sidebar, "Remotes")), (QStringList{"origin", "team/origin"}));
    EXPECT_EQ(childTitles(sidebarRow(sidebar, "Remotes > team/origin")), (QStringList{"main", "topic"}));
    // A pinned branch of a remote sits in a row titled with the remote, so "origin" is here a
    // parent and its pinned "main" is one level down.
    EXPECT_EQ(childTitles(sidebarRow(sidebar, "Pinned")), (QStringList{"develop", "origin"}));
    EXPECT_EQ(childTitles(sidebarRow(sidebar, "Pinned > origin")), (QStringList{"main"}));

    QStringList gitStashes;
    // The subject of a stash reads like "On main: fix typo". Everything after the first ": " is
    // taken, giving "fix typo", and a message with a ": " of its own stays whole.
    for (const std::string& line : repo().lines({"stash", "list", "--format=%gs"}))
        gitStashes << QString::fromStdString(line).section(QStringLiteral(": "), 1);
    EXPECT_EQ(childTitles(sidebarRow(sidebar, "Stashes")), gitStashes);

    QStringList submodules = childTitles(sidebarRow(sidebar, "Submodules"));
    QStringList gitSubmodules;
    // A status line is a one-character mark, the commit, the path and sometimes a description: "
    // 1a2b lib (heads/main)". mid(1) drops the mark, then field 1 between spaces is "lib". This
    // holds for paths without spaces.
    for (const std::string& line : repo().lines({"submodule", "status"}))
        gitSubmodules << QString::fromStdString(line).mid(1).section(u' ', 1, 1);
    EXPECT_EQ(submodules, gitSubmodules);

    QStringList worktrees;
    for (const std::string& line : repo().lines({"worktree", "list", "--porcelain"})) {
        // rfind with position 0 can match at the start alone, so this is a prefix test. "worktree
        // " has nine characters, hence substr(9); the last part of the path after "/" is the title
        // expected in the sidebar.
        if (line.rfind("worktree ", 0) == 0)
            worktrees << QString::fromStdString(line.substr(9)).section(u'/', -1);
    }
    // Git lists the main worktree first. The others are expected as its children and not beside
    // it, so the rest of the list is compared one level down. value(0) yields an empty string when
    // git printed nothing, where indexing would be out of range.
    const SidebarItem* mainWorktree = sidebarRow(sidebar, "Worktrees > " + worktrees.value(0));
    ASSERT_TRUE(mainWorktree);
    EXPECT_EQ(childTitles(mainWorktree), worktrees.mid(1));
}

TEST_F(SidebarTest, RowsAreSetInTheDesignsFonts)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    // Asks the model for the font as the view would, through Qt::FontRole. A row without a font of
    // its own would give a default QFont here and fail the comparisons below.
    const auto fontOf = [&](const QString& path) {
        return sidebar->model()->indexOf(sidebarRow(sidebar, path)).data(Qt::FontRole).value<QFont>();
    };
    // The current branch stands out by its weight only.
    const QFont current = fontOf("Branches > feature > login");
    const QFont other = fontOf("Branches > feature > a");
    EXPECT_EQ(current, DesignConsts::sidebarHeavyFont());
    EXPECT_EQ(other, DesignConsts::sidebarFont());
    // The comparisons with DesignConsts would pass whatever size the constants hold. The literal
    // 13 pins the size itself, for the heavy font and the normal one alike.
    EXPECT_EQ(current.pixelSize(), 13);
    EXPECT_EQ(other.pixelSize(), 13);
}

TEST_F(SidebarTest, RowOrders)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    // Each case holds the value stored for the order and the rows expected under "Branches" and
    // "Remotes > origin". Folders such as "feature" are sorted among the branches by title. Values
    // 0 and 7 expect the same rows.
    const struct {
        int order;
        QStringList branches;
        QStringList origin;
    } cases[] = {
        {0, {"develop", "feature", "fix", "main", "release", "zeta"}, {"develop", "feature", "main"}},
        {2, {"main", "develop", "feature", "fix", "release", "zeta"}, {"main", "develop", "feature"}},
        {3, {"zeta", "release", "main", "fix", "feature", "develop"}, {"main", "feature", "develop"}},
        {4, {"main", "develop", "release", "fix", "feature", "zeta"}, {"main", "develop", "feature"}},
        {7, {"develop", "feature", "fix", "main", "release", "zeta"}, {"develop", "feature", "main"}},
    };
    for (const auto& c : cases) {
        // Local and remote branches have separate settings, so both are written. The sidebar is
        // already open and is read straight afterwards without a wait: a changed order has to show
        // by the time the rows are asked for.
        UserDefaults::standard().set(PreferenceKey::localBranchSortOrder, c.order);
        UserDefaults::standard().set(PreferenceKey::remoteBranchSortOrder, c.order);
        EXPECT_EQ(childTitles(sidebarRow(sidebar, "Branches")), c.branches) << c.order;
        EXPECT_EQ(childTitles(sidebarRow(sidebar, "Remotes > origin")), c.origin) << c.order;
        // Numbers inside names count by value: "v9" comes before "v10", though plain text order
        // would put "v10" first because '1' sorts before '9'. Orders 3 and 4 expect the pair
        // reversed.
        const QStringList release = c.order == 3 || c.order == 4 ? QStringList{"v10", "v9"} : QStringList{"v9", "v10"};
        EXPECT_EQ(childTitles(sidebarRow(sidebar, "Branches > release")), release) << c.order;
    }
    // Newest first; rows of one commit come in the reverse of their name order.
    UserDefaults::standard().set(PreferenceKey::localBranchSortOrder, 1);
    UserDefaults::standard().set(PreferenceKey::remoteBranchSortOrder, 1);
    EXPECT_EQ(childTitles(sidebarRow(sidebar, "Remotes > team/origin")), (QStringList{"main", "topic"}));
    EXPECT_EQ(childTitles(sidebarRow(sidebar, "Branches > release")), (QStringList{"v10", "v9"}));
}

TEST_F(SidebarTest, DetachedHeadRowComesFirst)
{
    // HEAD belongs to a worktree, so the linked one can be detached while the main one is on a
    // branch. That lets one fixture serve both halves of the test.
    SidebarController* sidebar = openSidebar(linkedWorktreePath());
    ASSERT_TRUE(sidebar);
    const QStringList branches = childTitles(sidebarRow(sidebar, "Branches"));
    // first() must not be called on an empty list, so this has to stop the test before the next
    // line.
    ASSERT_FALSE(branches.isEmpty());
    EXPECT_EQ(branches.first(), "HEAD");
    // The cast gives null for a missing row and for a row of another class, so the one assertion
    // below covers both.
    const auto* head = dynamic_cast<RefSidebarItem*>(sidebarRow(sidebar, "Branches > HEAD"));
    ASSERT_TRUE(head);
    // Linked worktrees share their objects and branches with the main repository, so main~1 can be
    // resolved there and compared with the commit shown here.
    EXPECT_EQ(head->reference->sha().hexString().toStdString(), repo().revParse("main~1"));
    // The main repository has a current branch and no HEAD row.
    SidebarController* main = openSidebar();
    ASSERT_TRUE(main);
    EXPECT_FALSE(sidebarRow(main, "Branches > HEAD"));
}

// Nothing is expanded or collapsed by the test itself, so it sees the state a sidebar has on
// opening. Later tests lean on it: "Tags" and "Worktrees" start closed, which makes it telling
// when a filter opens them.
TEST_F(SidebarTest, FirstOpenExpandsPinnedBranchesRemotesAndStashes)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    for (const char* group : {"Pinned", "Branches", "Remotes", "Stashes"})
        EXPECT_TRUE(sidebarRowExpanded(sidebar, group)) << group;
    for (const char* group : {"Tags", "Submodules", "Worktrees"})
        EXPECT_FALSE(sidebarRowExpanded(sidebar, group)) << group;
}

TEST_F(SidebarTest, FilterMatchesReferencesIgnoringCaseAndStashesWithCase)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    // The user's own expansion is saved and survives the filter.
    sidebar->outlineView()->collapse(sidebar->model()->indexOf(sidebarRow(sidebar, "Remotes")));
    EXPECT_TRUE(settingsText().contains("expandedSidebarItems"));

    // The spaces around the text have to be dropped: neither "fix/b/keep" nor "fix typo" contains
    // "  fix ", yet both must be found. The branch's last part is "keep", so the match is made on
    // the whole name and not on the row's title.
    setSidebarFilter(sidebar, "  fix ");
    EXPECT_EQ(rowsRefNamesUnder(sidebar, "Branches"), QStringList{"refs/heads/fix/b/keep"});
    EXPECT_EQ(childTitles(sidebarRow(sidebar, "Stashes")), QStringList{"fix typo"});
    // Remotes and submodules are filtered as the branches are: none of them holds "fix".
    EXPECT_EQ(childTitles(sidebarRow(sidebar, "Remotes")), QStringList{});
    EXPECT_EQ(childTitles(sidebarRow(sidebar, "Submodules")), QStringList{});
    // The way down to a match is opened for the user. "Worktrees" is closed on first opening, so
    // here it has been opened by the filter.
    for (const char* row : {"Branches > fix > b", "Stashes", "Worktrees"})
        EXPECT_TRUE(sidebarRowExpanded(sidebar, row)) << row;
    // Folders opened while filtering are not saved.
    const QString saved = settingsText();
    // The saved text is taken before this collapse and compared whole after it, so any write to
    // the settings caused by folding rows during a filter would show.
    sidebar->outlineView()->collapse(sidebar->model()->indexOf(sidebarRow(sidebar, "Branches")));
    EXPECT_EQ(settingsText(), saved);

    setSidebarFilter(sidebar, "team");
    EXPECT_EQ(childTitles(sidebarRow(sidebar, "Remotes")), QStringList{"team/origin"});
    setSidebarFilter(sidebar, "LI");
    EXPECT_EQ(childTitles(sidebarRow(sidebar, "Submodules")), QStringList{"lib"});

    // The same text gives different answers by group: branches ignore case and keep "fix/b/keep",
    // while stashes respect it, so "fix typo" no longer matches "FIX".
    setSidebarFilter(sidebar, "FIX");
    EXPECT_EQ(rowsRefNamesUnder(sidebar, "Branches"), QStringList{"refs/heads/fix/b/keep"});
    EXPECT_TRUE(childTitles(sidebarRow(sidebar, "Stashes")).isEmpty());

    // Blank text counts as no filter, so all branches return and the expansion from before the
    // filter with them. "Branches" is open again although it was collapsed while filtering,
    // "Remotes" stays closed as the user left it, and "fix", opened by the filter, is closed.
    setSidebarFilter(sidebar, "   ");
    EXPECT_EQ(rowsRefNamesUnder(sidebar, "Branches"), gitLines({"for-each-ref", "--format=%(refname)", "refs/heads"}));
    EXPECT_TRUE(sidebarRowExpanded(sidebar, "Branches"));
    EXPECT_FALSE(sidebarRowExpanded(sidebar, "Remotes"));
    EXPECT_FALSE(sidebarRowExpanded(sidebar, "Branches > fix"));
}

namespace {

// What each filter keeps of the tags stands in the order it had without one, at the top of the
// group and in the folder `folder`.
void expectTheFilterKeepsTheTagsInTheirOrder(SidebarController* sidebar, const std::vector<const char*>& filters,
                                             const QString& folder)
{
    const auto titles = [&] {
        return std::pair(SidebarTest::childTitles(SidebarTest::sidebarRow(sidebar, "Tags")),
                         SidebarTest::childTitles(SidebarTest::sidebarRow(sidebar, "Tags > " + folder)));
    };
    // Must be read before the first filter is typed, since these lists are the reference for every
    // filter below.
    const auto all = titles();
    // Picks from the full list the titles that are shown, in the full list's order. With all = a1
    // b2 c3 and shown = b2 a1 it returns a1 b2, which differs from what is shown and fails. A
    // title shown twice, or unknown to the full list, fails too. Order is what is tested here, not
    // which tags match.
    const auto kept = [](const QStringList& all, const QStringList& shown) {
        QStringList kept;
        for (const QString& title : all)
            if (shown.contains(title))
                kept << title;
        return kept;
    };
    for (const char* filter : filters) {
        // Names the filter in every failure of this round, including one raised inside
        // setSidebarFilter. The lists are joined into plain strings below so that a failure prints
        // them as readable text.
        SCOPED_TRACE(filter);
        setSidebarFilter(sidebar, QString::fromLatin1(filter));
        const auto shown = titles();
        EXPECT_EQ(shown.first.join(" ").toStdString(), kept(all.first, shown.first).join(" ").toStdString());
        EXPECT_EQ(shown.second.join(" ").toStdString(), kept(all.second, shown.second).join(" ").toStdString());
    }
}

} // namespace

// Newest first, the default for tags: the filter shows what it keeps in the order it had, folders
// and tags of one commit among them.
TEST_F(SidebarTest, TheFilterKeepsTheTagsInTheirOrder)
{
    TestRepo tagged;
    // Tags on five commits, folders among them by title: "n/" and "t/" hold the newest.
    const std::vector<std::vector<const char*>> commits = {
        {"a1", "k/old", "q2"}, {"b2", "m1", "z9"}, {"c3", "n/mid", "p1"}, {"d4", "t/new", "e2"}, {"f5", "g1", "h2"}};
    for (size_t at = 0; at < commits.size(); ++at) {
        // The content differs each time, so there is something to commit on every round and the
        // tags of each group land on a commit of their own.
        tagged.commitFile("a.txt", std::to_string(at), "commit");
        for (const char* name : commits[at])
            tagged.tag(name);
    }
    SidebarController* sidebar = openSidebar(tagged.path());
    ASSERT_TRUE(sidebar);
    expectTheFilterKeepsTheTagsInTheirOrder(sidebar, {"1", "2", "e", "o", "n", "/"}, "t");
}

// Thousands of tags on commits of many dates, some in folders.
TEST_F(SidebarTest, TheFilterKeepsThousandsOfTagsInTheirOrder)
{
    TestRepo tagged;
    std::string stream;
    // The history is written as one fast-import stream, which takes a single git process instead
    // of thousands. Each commit is dated 1000 seconds after the one before, so no two share a
    // date. A commit without a "from" line continues the branch's tip, which makes them one chain.
    const int commits = 60;
    for (int i = 1; i <= commits; ++i)
        stream += "commit refs/heads/main\nmark :" + std::to_string(i) + "\ncommitter C <c@e> "
            + std::to_string(1700000000 + 1000 * i) + " +0000\ndata 2\nc\n\n";
    for (int i = 0; i < 3000; ++i) {
        // Titles of every letter, so that the folders' titles fall among them.
        const std::string folder = i % 7 == 0 ? "k/" : i % 11 == 0 ? "q/y/" : i % 13 == 0 ? "t/" : "";
        // The number keeps each name unique while the letter runs through the alphabet. For i = 14
        // the folder is "k/", the letter 'o' and the mark 14 * 37 % 60 + 1 = 39, giving "k/o14" on
        // commit 39. As 37 and 60 have no common factor, the tags spread evenly, 50 to a commit,
        // and neighbours in number lie far apart in date.
        stream += "reset refs/tags/" + folder + char('a' + i % 26) + std::to_string(i) + "\nfrom :"
            + std::to_string((i * 37) % commits + 1) + "\n\n";
    }
    tagged.git({"fast-import", "--quiet"}, stream);
    // fast-import writes objects and references but leaves the index and the working tree alone;
    // the reset brings them in line with main.
    tagged.git({"reset", "-q", "--hard", "main"});
    SidebarController* sidebar = openSidebar(tagged.path());
    ASSERT_TRUE(sidebar);
    // The order check compares the sidebar with itself, so it would not notice tags missing from
    // the start. The full count is settled here first.
    ASSERT_EQ(rowsRefNamesUnder(sidebar, "Tags").size(), 3000);
    expectTheFilterKeepsTheTagsInTheirOrder(sidebar, {"1", "7", "b2", "/", "99"}, "k");
}

// Typing takes each key at once; the rows of the last text follow, built away from the window.
TEST_F(SidebarTest, TypingInTheFilterTakesTheKeysBeforeTheRowsFollow)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    QLineEdit* field = sidebar->filterTextField()->textField();
    const QStringList allBranches = gitLines({"for-each-ref", "--format=%(refname)", "refs/heads"});
    field->setFocus();
    QTest::keyClicks(field, "v1");
    EXPECT_EQ(field->text(), "v1");
    // No wait stands between the keys and this check: the field already holds the text while the
    // outline still shows every branch. Rows built during the key events would fail here.
    EXPECT_EQ(rowsRefNamesUnder(sidebar, "Branches"), allBranches) << "the keys waited for the rows";
    ASSERT_TRUE(waitFor([&] { return sidebar->showsFilteredRows(); }));
    EXPECT_EQ(rowsRefNamesUnder(sidebar, "Tags"), QStringList{"refs/tags/v1.0"});
    // The expected branches are worked out from git's own list: "refs/heads/release/v10" contains
    // "v1" and stays, "refs/heads/release/v9" does not.
    EXPECT_EQ(rowsRefNamesUnder(sidebar, "Branches"), allBranches.filter("v1", Qt::CaseInsensitive));
    EXPECT_TRUE(sidebarRowExpanded(sidebar, "Tags"));

    // Two Backspaces remove the two characters of "v1". The keys follow one another without
    // waiting, so rows for the texts in between must not end up replacing those for "FIX".
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, "FIX");
    ASSERT_TRUE(waitFor([&] { return sidebar->showsFilteredRows(); }));
    EXPECT_EQ(field->text(), "FIX");
    EXPECT_EQ(rowsRefNamesUnder(sidebar, "Branches"), QStringList{"refs/heads/fix/b/keep"});
    EXPECT_TRUE(sidebarRowExpanded(sidebar, "Branches > fix > b"));
}

TEST_F(SidebarTest, TheFiltersClearButtonGoesWithTheText)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    FilterTextField* filter = sidebar->filterTextField();
    // Both ways of clearing have to end in the same state. The loop types a filter again before
    // each one, because the button must be visible to be clicked and the field must hold text for
    // Escape to clear.
    const std::function<void()> clearings[] = {[&] { QTest::mouseClick(filter->cancelButton(), Qt::LeftButton); },
                                               [&] { QTest::keyClick(filter->textField(), Qt::Key_Escape); }};
    for (const auto& clear : clearings) {
        setSidebarFilter(sidebar, "fix");
        ASSERT_TRUE(filter->cancelButton()->isVisible());
        clear();
        // Clearing goes through the same delayed rebuild as typing, so the rows can be compared
        // with git's full list only after this wait.
        ASSERT_TRUE(waitFor([&] { return sidebar->showsFilteredRows(); }));
        EXPECT_TRUE(filter->textField()->text().isEmpty());
        EXPECT_FALSE(filter->cancelButton()->isVisible());
        EXPECT_EQ(rowsRefNamesUnder(sidebar, "Branches"),
                  gitLines({"for-each-ref", "--format=%(refname)", "refs/heads"}));
    }
}

// A name may end in "*" itself: the changes git reports show in a badge, and are spoken, beside it.
TEST_F(SidebarTest, ASubmoduleWithChangesKeepsItsNameAndSaysItChanged)
{
    SubmoduledRepo fixture("lib*");
    TestRepo& repo = fixture.repo;
    repo.write("lib*/lib.txt", "changed\n");
    // Makes sure git itself reports the submodule as modified before the sidebar is tested;
    // otherwise a timeout below could not be told from a faulty setup.
    ASSERT_EQ(repo.lines({"status", "--porcelain"}), std::vector<std::string>{" M lib*"});
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);
    // The row is found again on every call, since the state of a submodule arrives after opening
    // and rows may be replaced meanwhile. Without a row the index is invalid and its data is
    // empty, so a wait simply keeps trying.
    const auto rowIndex = [&] {
        SidebarItem* row = sidebarRow(sidebar, "Submodules > lib*");
        return row ? sidebar->model()->indexOf(row) : QModelIndex();
    };
    EXPECT_TRUE(waitFor([&] { return rowIndex().data(Qt::AccessibleTextRole).toString() == "lib*, modified"; }))
        << childTitles(sidebarRow(sidebar, "Submodules")).join(u", ").toStdString();
    // The change is told in the spoken text and the badge alone. The displayed name stays exactly
    // "lib*", whose star is part of the name.
    EXPECT_EQ(rowIndex().data(Qt::DisplayRole).toString(), "lib*");
    EXPECT_EQ(sidebar->outlineView()->cellAt(rowIndex()).badge, "modified");

    // Restores the file inside the submodule, then asks for a refresh, after which both the spoken
    // ", modified" and the badge have to go.
    repo.git({"-C", "lib*", "checkout", "--", "lib.txt"});
    sidebar->repositoryController()->refreshAll();
    EXPECT_TRUE(waitFor([&] { return rowIndex().data(Qt::AccessibleTextRole).toString() == "lib*"; }));
    EXPECT_TRUE(sidebar->outlineView()->cellAt(rowIndex()).badge.isEmpty());
}

TEST_F(SidebarTest, ASubmoduleNotCheckedOutIsDrawnFaintAndSaysSo)
{
    SubmoduledRepo fixture("lib");
    const TempDir dir;
    const std::string clone = dir.file("clone");
    // A plain clone does not fetch submodules, so the clone has "lib" recorded but not checked
    // out, while the fixture's own repository has it in place.
    runProgram({"git", "clone", "-q", fixture.repo.path(), clone}, dir.path());
    struct Case {
        std::string repository;
        char gitMark; // first column of "git submodule status"
        bool faint;
        QString toolTip;
    };
    const Case cases[] = {{fixture.repo.path(), ' ', false, "lib"}, {clone, '-', true, "lib\nNot initialized"}};
    for (const Case& c : cases) {
        SidebarController* sidebar = openSidebar(c.repository);
        ASSERT_TRUE(sidebar);
        // Git's mark is checked beside the drawing, so each case proves its own premise: '-' for a
        // submodule that is not initialized, a space for one at its recorded commit.
        EXPECT_EQ(TestRepo::at(c.repository).git({"submodule", "status"}).at(0), c.gitMark);
        SidebarItem* row = sidebarRow(sidebar, "Submodules > lib");
        ASSERT_TRUE(row) << c.repository;
        const QModelIndex index = sidebar->model()->indexOf(row);
        EXPECT_EQ(sidebar->outlineView()->cellAt(index).faint, c.faint) << c.repository;
        EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), c.toolTip);
    }

    // Updated, the clone's submodule is checked out and drawn as any other.
    SidebarController* sidebar = openSidebar(clone);
    ASSERT_TRUE(sidebar);
    const auto* row = dynamic_cast<SubmoduleSidebarItem*>(sidebarRow(sidebar, "Submodules > lib"));
    ASSERT_TRUE(row);
    // Git refuses to clone a submodule from a local path unless this is allowed. It is set
    // globally because the update starts git by itself and takes no options from here. Only EXPECT
    // checks stand between this and the unset at the end; an ASSERT added there could leave the
    // setting behind.
    runProgram({"git", "config", "--global", "protocol.file.allow", "always"}, dir.path());
    UpdateSubmodule::execute(CommandSupport::hostOf(sidebar->repositoryController()), {row->submodule});
    EXPECT_TRUE(waitFor([&] {
        // The row used for the update may be gone once the sidebar refreshes, so each try looks it
        // up again and accepts a missing row as "not yet".
        const auto* now = dynamic_cast<SubmoduleSidebarItem*>(sidebarRow(sidebar, "Submodules > lib"));
        return now && now->submodule.isInitialized
            && !sidebar->outlineView()->cellAt(sidebar->model()->indexOf(now)).faint;
    }));
    EXPECT_EQ(TestRepo::at(clone).git({"submodule", "status"}).at(0), ' ');
    runProgram({"git", "config", "--global", "--unset", "protocol.file.allow"}, dir.path());
}

} // namespace krel::test
