/*
 * Exercises the small views that open from the revision list: the graph popover of a merge, the
 * opener that shows and hides it as the pointer moves, the popover of a linked revision, and the
 * sheet of a tag. One shared repository with two kinds of merge and two kinds of tag supplies the
 * data, and expected values come from git where it can give them. The views load in the
 * background, so tests wait for isLoading to turn false before they read any text. A null
 * controller stands for a view that has nothing to load from.
 */
#include "ui/RepositoryTab/TabTestSupport.h"

#include "Git/Refs/RepositoryReferences.h"
#include "Git/Refs/Tag.h"
#include "RevisionDetails/Popovers/RevisionDetailsTooltipController.h"
#include "RevisionDetails/Popovers/RevisionGraphTooltipController.h"
#include "RevisionDetails/TagDetails/TagDetailsController.h"
#include "RevisionList/Graph/MergePointPopoverOpener.h"
#include "RevisionList/Graph/RevisionListGraphPainter.h"
#include "RevisionList/RevisionTableModel.h"
#include "RevisionList/RevisionsDataSource.h"
#include "RevisionList/RevisionTableView.h"
#include "Widgets/Views/MouseTrackingView.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>

#include <memory>
#include <set>

namespace krel::test {
namespace {

// main: base, m1, m2; side (from base): s1, s2, s3; merge of side into main. An orphan history
// merged in with --allow-unrelated-histories. An annotated and a lightweight tag.
struct PopoverRepo {
    // Holds full ids. One more commit, "first", lies below base, so a walk that failed to stop at
    // base would be noticed.
    TestRepo repo;
    std::string base, merge, unrelatedMerge;
};

// Built once and shared by the tests of the process, which therefore must leave its commits and
// refs alone. Every test opens its own tab on it.
PopoverRepo& popoverRepo()
{
    static const std::unique_ptr<PopoverRepo> fixture = [] {
        auto f = std::make_unique<PopoverRepo>();
        f->repo.commit("first\n", {{"f.txt", "1\n"}});
        f->base = f->repo.commit("base\n", {{"f.txt", "2\n"}});
        f->repo.branch("side");
        f->repo.commit("m1\n", {{"m.txt", "1\n"}});
        f->repo.commit("m2\n", {{"m.txt", "2\n"}});
        f->repo.checkout("side");
        // Three commits on side against two on main make the sides unequal. They touch another
        // file than m1 and m2, so the merge has no conflict.
        for (const std::string name : {"s1", "s2", "s3"})
            f->repo.commit(name + "\n", {{"s.txt", name + "\n"}});
        f->repo.checkout("main");
        f->merge = f->repo.merge({"side"}, "Merge side (#12)");
        f->repo.git({"checkout", "-q", "--orphan", "other"});
        // An orphan checkout starts a history without parents but keeps the files of the old
        // branch in the index. Removing them leaves o1 with o.txt alone.
        f->repo.git({"rm", "-rqf", "."});
        f->repo.commit("o1\n", {{"o.txt", "1\n"}});
        f->repo.commit("o2\n", {{"o.txt", "2\n"}});
        f->repo.checkout("main");
        // Git refuses to merge histories without a common commit unless told to, so this merge
        // passes the flag itself.
        f->repo.git({"merge", "-q", "--no-ff", "--allow-unrelated-histories", "-m", "unrelated", "other"});
        f->unrelatedMerge = f->repo.revParse("HEAD");
        // The message has a blank line inside, which the sheet must keep. The lightweight tag
        // below sits on the merge, so the merge has a reference to show in the link popover.
        f->repo.annotatedTag("v1", "Release one\n\nWith notes", f->base);
        f->repo.tag("light", f->merge);
        return f;
    }();
    return *fixture;
}

class RevisionPopoversTest : public TabTest {
protected:
    void SetUp() override
    {
        TabTest::SetUp();
        controller = openTab(popoverRepo().repo);
        // A fatal failure in SetUp keeps the body of the test from running, so the tests use the
        // controller without checking it.
        ASSERT_TRUE(controller);
    }

    // Needs a full, well-formed id, since the parsed result is dereferenced unchecked.
    static Sha idOf(const std::string& sha) { return *Sha::fromString(QString::fromStdString(sha)); }

    // Takes the short name, such as "v1", and returns null when the repository has no such tag.
    std::shared_ptr<const Tag> tagNamed(const QString& name) const
    {
        for (const auto& tag : controller->document()->repositoryData()->references->tags())
            if (tag->name() == name)
                return tag;
        return nullptr;
    }

    RepositoryController* controller = nullptr;
};

// Goes through the visual graph, so commits hidden inside a collapsed merge are not in the result.
// Being a set, it says nothing about the order of the rows.
std::set<std::string> shownShas(RevisionGraphTooltipController& popover)
{
    std::set<std::string> shas;
    const auto& graph = *popover.revisionsDataSource().visualGraph();
    for (int64_t row = 0; row < graph.rowCount(); ++row)
        shas.insert(graph.sha(row).hexString().toStdString());
    return shas;
}

// Compares the rows of the popover with git rev-list for a merge with a common base and for one
// without.
TEST_F(RevisionPopoversTest, GraphPopoverListsBothSidesOfTheMergeDownToTheirBase)
{
    auto& f = popoverRepo();
    struct Case {
        std::string merge;
        std::vector<std::string> revList; // what git lists besides the merge
    };
    // Git ends the id with a line feed, so just the first forty characters are used below.
    const std::string base = f.repo.git({"merge-base", f.merge + "^1", f.merge + "^2"});
    // For the first merge rev-list excludes base and what lies under it, which leaves six commits:
    // the merge, m1, m2, s1, s2 and s3. The second lists the whole history of eleven.
    const Case cases[] = {
        {f.merge, f.repo.lines({"rev-list", "--topo-order", f.merge, "^" + base.substr(0, 40)})},
        // No shared commit: both histories in full.
        {f.unrelatedMerge, f.repo.lines({"rev-list", "--topo-order", f.unrelatedMerge})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.merge);
        RevisionGraphTooltipController popover(controller, idOf(c.merge));
        ASSERT_TRUE(waitFor([&] { return !popover.isLoading() && !popover.tableView()->isHidden(); }));
        const int64_t loadedRows = popover.revisionsDataSource().rowCount();
        // Each row takes 22 pixels plus 10 for the frame, up to ten rows. Seven rows would give
        // 164, and ten or more give 230.
        EXPECT_EQ(popover.height(), int(std::min<int64_t>(loadedRows, 10)) * 22 + 10);
        // Merges inside the popover start collapsed; expanding the inner one shows its side too.
        if (c.merge == f.unrelatedMerge) {
            // The second parent of the inner merge is s3, which must be missing as long as that
            // merge is collapsed.
            EXPECT_EQ(shownShas(popover).count(f.repo.revParse(f.merge + "^2")), 0u);
            popover.setMergeCollapsed(idOf(f.merge), false);
        }
        std::set<std::string> expected(c.revList.begin(), c.revList.end());
        // The popover goes down to the common base and includes it, while the range given to git
        // leaves it out. This makes seven rows for the first merge.
        if (c.merge == f.merge)
            expected.insert(base.substr(0, 40));
        EXPECT_EQ(shownShas(popover), expected);
        const auto& graph = *popover.revisionsDataSource().visualGraph();
        // The sets above ignore order, so the place of the merge at the top is checked by itself.
        EXPECT_EQ(graph.sha(0), idOf(c.merge));
        EXPECT_EQ(popover.width(), RevisionGraphTooltipController::popoverWidth);
        // The merge is the list's HEAD, drawn in bold.
        auto* model = popover.tableView()->model();
        EXPECT_TRUE(model->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    }
}

TEST_F(RevisionPopoversTest, GraphPopoverWithoutDataSaysSoAndClosingCancelsTheWalk)
{
    auto& f = popoverRepo();
    // Without a controller no load starts, so the text is there right after construction and no
    // wait is needed.
    RevisionGraphTooltipController orphan(nullptr, idOf(f.merge));
    EXPECT_FALSE(orphan.isLoading());
    EXPECT_EQ(orphan.textField()->text(), QStringLiteral("Not available"));

    // Made with new because the attribute below deletes it on close, which must not happen to an
    // object on the stack.
    auto* popover = new RevisionGraphTooltipController(controller, idOf(f.merge));
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->show();
    // Confirms that the walk is still going when the popover is closed; otherwise the close would
    // cancel nothing.
    EXPECT_TRUE(popover->isLoading());
    QPointer<RevisionGraphTooltipController> watched(popover);
    popover->close();
    ASSERT_TRUE(waitFor([&] { return !watched; }));
}

// Goes through the life of a popover with calls and signals in place of a real pointer. The
// interval of the one timer tells which step is pending: show, hide, or close after leaving.
TEST_F(RevisionPopoversTest, MergePointOpenerFollowsThePointer)
{
    auto& f = popoverRepo();
    MergePointPopoverOpener opener;
    int made = 0;
    // The opener does not build popovers itself: it emits this signal and takes the new one from
    // the pointer that the handler fills in. That works because the handler runs before the emit
    // returns.
    QObject::connect(&opener, &MergePointPopoverOpener::popoverRequested, &opener,
                     [&](const Sha& merge, MouseTrackingView** popover) {
                         ++made;
                         *popover = new RevisionGraphTooltipController(controller, merge);
                     });
    opener.setActiveMergePoint(idOf(f.merge), QRect(400, 300, 8, 8));
    EXPECT_EQ(opener.refreshPopoverTimer().interval(), MergePointPopoverOpener::showDelayMs);
    ASSERT_TRUE(waitFor([&] { return opener.toolTipPopover() && opener.toolTipPopover()->isVisible(); }));
    EXPECT_EQ(made, 1);
    // Back on the same point: the popover stays.
    opener.setActiveMergePoint(std::nullopt, {});
    EXPECT_EQ(opener.refreshPopoverTimer().interval(), MergePointPopoverOpener::hideDelayMs);
    opener.setActiveMergePoint(idOf(f.merge), QRect(400, 300, 8, 8));
    // Runs the pending step at once, without waiting for the timer. The count staying at one shows
    // that the popover was kept and not built again.
    opener.refreshPopover();
    EXPECT_EQ(made, 1);
    // Leaving the popover closes it soon after.
    QPointer<MouseTrackingView> popover = opener.toolTipPopover();
    opener.setActiveMergePoint(std::nullopt, {});
    // Stands for the pointer leaving the popover itself, which has its own delay, different from
    // leaving the point in the list.
    emit popover->mouseExited();
    EXPECT_EQ(opener.refreshPopoverTimer().interval(), MergePointPopoverOpener::leavePopoverDelayMs);
    // The popover is deleted, not just hidden, so the QPointer turns null.
    ASSERT_TRUE(waitFor([&] { return !popover; }));
}

// Resting the pointer on a merge's point in the list opens its popover, which stays open while
// the pointer stays and lies on the screen even when the list is at the screen's left edge.
TEST_F(RevisionPopoversTest, HoveringAMergePointKeepsItsPopoverOpenOnTheScreen)
{
    auto& f = popoverRepo();
    QWidget* window = controller->window();
    // Puts the list into the top left corner of the screen, where a popover placed to its left
    // would end up outside.
    window->move(window->screen()->availableGeometry().topLeft());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    RevisionTableView* table = controller->tableView();
    const Sha merge = idOf(f.merge);
    // Asks the graph for the visible rows of one commit; a single result means that the merge is
    // not hidden in the list.
    const auto rows = controller->revisionsDataSource().visualGraph()->rows(std::span(&merge, 1));
    ASSERT_EQ(rows.size(), 1u);
    const int row = int(rows.front());
    // The decoration says where the point is drawn and is worked out on demand, so it must exist
    // before decorated is dereferenced below.
    controller->revisionsDataSource().ensureDecoration(row);
    const QRect cell = table->visualRect(table->model()->index(row, RevisionTableModel::Subject));
    // pointRect is relative to the cell. Moving it by the corner of the cell gives coordinates of
    // the viewport, and its centre is where the pointer goes.
    const QPoint point = RevisionListGraphPainter::pointRect(*controller->revisionsDataSource().decorated(row), cell.height())
                             .translated(cell.topLeft())
                             .center()
                             .toPoint();
    QTest::mouseMove(table->viewport(), point);
    MergePointPopoverOpener* opener = table->mergePopoverOpener();
    ASSERT_TRUE(waitFor([&] { return opener->toolTipPopover() && opener->toolTipPopover()->isVisible(); }));
    QPointer<MouseTrackingView> popover = opener->toolTipPopover();
    // An idle timer means that no hide is pending. Checking visibility earlier would miss a
    // popover about to close because it came up under the pointer.
    ASSERT_TRUE(waitFor([&] { return !opener->refreshPopoverTimer().isActive(); }));
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    // Uses the frame and the available area, so neither the border nor space taken by panels is
    // overlooked.
    EXPECT_TRUE(popover->screen()->availableGeometry().contains(popover->frameGeometry()))
        << popover->frameGeometry().x() << "," << popover->frameGeometry().y();
}

TEST_F(RevisionPopoversTest, LinkPopoverShowsTheRevisionOrItsError)
{
    auto& f = popoverRepo();
    // The merge carries the tag "light": the references push the subject down.
    for (const auto& [sha, top] : {std::pair(f.merge, 74), std::pair(f.repo.revParse("main~1^2~1"), 46)}) {
        // The second id in the loop, main~1^2~1, is s2: one step back from main is the merge of
        // side, its second parent is s3, and one more step leads to s2. It has no references, so
        // its subject starts 28 pixels higher.
        RevisionDetailsTooltipController popover(controller, idOf(sha));
        ASSERT_TRUE(waitFor([&] { return !popover.isLoading(); }));
        EXPECT_EQ(popover.authorLabel()->text().toStdString() + "\n", f.repo.git({"show", "-s", "--format=%aN", sha}));
        EXPECT_EQ(popover.shaLabel()->text().toStdString(), sha.substr(0, 7));
        // Git adds line feeds after the message, so its output is cut to the length of the shown
        // text. The messages are plain ASCII, where bytes and characters count the same.
        EXPECT_EQ(popover.subjectTextView()->toPlainText().toStdString(),
                  f.repo.git({"show", "-s", "--format=%B", sha}).substr(0, popover.subjectTextView()->toPlainText().size()));
        EXPECT_EQ(popover.subjectTop(), top);
        EXPECT_GE(popover.subjectWidth(), RevisionDetailsTooltipController::minimumSubjectWidth);
        EXPECT_FALSE(popover.showRevisionInSeparateWindowButton()->isHidden());
    }

    // A well-formed id that the repository does not hold, so the load ends in an error. Its text
    // takes the place of the subject.
    RevisionDetailsTooltipController unknown(controller, idOf(std::string(40, 'e')));
    ASSERT_TRUE(waitFor([&] { return !unknown.isLoading(); }));
    EXPECT_FALSE(unknown.subjectTextView()->toPlainText().isEmpty());
    EXPECT_TRUE(unknown.authorLabel()->text().isEmpty());
    EXPECT_TRUE(unknown.shaLabel()->text().isEmpty());
    EXPECT_TRUE(unknown.showRevisionInSeparateWindowButton()->isHidden());
    // With no author or id above it, the text moves up to 20.
    EXPECT_EQ(unknown.subjectTop(), 20);

    // As with the graph popover, a null controller gives the text at once, without a load.
    RevisionDetailsTooltipController orphan(nullptr, idOf(f.merge));
    EXPECT_EQ(orphan.subjectTextView()->toPlainText(), QStringLiteral("Not available"));
}

// Shows an annotated and a lightweight tag in turn and compares both with git. The first sheet is
// closed with its button, the second by a call.
TEST_F(RevisionPopoversTest, TagSheetShowsWhatGitStores)
{
    auto& f = popoverRepo();
    QWidget* window = tabOf(controller);
    {
        auto* sheet = new TagDetailsController(controller->document()->gitModule(), tagNamed("v1"));
        sheet->showSheet(window);
        ASSERT_TRUE(waitFor([&] { return !sheet->isLoading() && !sheet->tagDetailsTextView()->toPlainText().isEmpty(); }));
        // Prints the tag object as stored: header lines, among them "tagger Name <email> date",
        // then a blank line and the message.
        const std::string object = f.repo.git({"cat-file", "-p", "v1"});
        // Seven is the length of "tagger " with its space, so the string starts at the name; the
        // name ends before " <".
        const std::string tagger = object.substr(object.find("tagger ") + 7);
        EXPECT_EQ(tagger.substr(0, tagger.find(" <")), sheet->taggerNameLabel()->text().toStdString());
        EXPECT_NE(tagger.find("<" + sheet->taggerEmailLabel()->text().toStdString() + ">"), std::string::npos);
        // The first blank line ends the header, so the message starts two characters after it. The
        // later blank line inside the message stays part of the text.
        EXPECT_EQ(sheet->tagDetailsTextView()->toPlainText(),
                  QString::fromStdString(object.substr(object.find("\n\n") + 2)).trimmed());
        EXPECT_EQ(sheet->tagDetailsTextView()->lineWrapMode(), QPlainTextEdit::NoWrap);
        EXPECT_FALSE(sheet->taggerDateLabel()->text().isEmpty());
        // The sheet has only OK, and OK closes it.
        QPointer<TagDetailsController> shown(sheet);
        // Both buttons exist as members, so what counts is which of them is visible.
        ASSERT_TRUE(sheet->submitButton && sheet->submitButton->isVisible());
        EXPECT_EQ(sheet->submitButton->text(), QStringLiteral("OK"));
        EXPECT_FALSE(sheet->cancelButton->isVisible());
        QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
        // Accepts a sheet that is hidden as well as one already deleted; the QPointer keeps the
        // check from touching a deleted one.
        EXPECT_TRUE(waitFor([&] { return !shown || !shown->isVisible(); }));
    }
    {
        auto* sheet = new TagDetailsController(controller->document()->gitModule(), tagNamed("light"));
        sheet->showSheet(window);
        ASSERT_TRUE(waitFor([&] { return !sheet->isLoading() && !sheet->tagDetailsTextView()->toPlainText().isEmpty(); }));
        // A lightweight tag has no tagger, so these fields come out empty and the contents are the
        // message of the tagged commit. Once trimmed, the expected text is "Merge side (#12)".
        EXPECT_EQ(sheet->tagDetailsTextView()->toPlainText(),
                  QString::fromStdString(f.repo.git({"for-each-ref",
                                                     "--format=%(taggername) %(taggeremail) %(taggerdate)%0a%0a%(contents)",
                                                     "refs/tags/light"}))
                      .trimmed());
        EXPECT_TRUE(sheet->taggerNameLabel()->text().isEmpty());
        // Ends the sheet before the window it lies on is torn down.
        sheet->cancelSheet();
    }
}

} // namespace
} // namespace krel::test
