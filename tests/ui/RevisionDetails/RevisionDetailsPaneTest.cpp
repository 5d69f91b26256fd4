/*
 * Drives the revision details pane of a repository tab through real windows and checks what it
 * shows against the output of git for the same commit. Most tests read one repository that is
 * built on first use; those that need odd dates or many references build their own. A test opens a
 * tab, waits until the pane shows HEAD, then selects commits, ranges or menu items and waits
 * again, because details load in the background. Checks made before such a wait would see the
 * previous commit. Detached windows get the same treatment, and are compared with the pane of the
 * tab they came from.
 */
#include "ui/RepositoryTab/TabTestSupport.h"
#include "ui/PopupMenus.h"
#include "ui/TabWalk.h"
#include "ui/RevisionDetails/DetailsShown.h"

#include "Git/Repository/SubmoduleStorage.h"
#include "RevisionDetails/RevisionChangedFilesOutlineView.h"
#include "RevisionDetails/RevisionDetailsController.h"
#include "RevisionDetails/RevisionDetailsWindowController.h"
#include "RevisionDetails/FileTree/RevisionFileTreeTabController.h"
#include "History/HistoryWindow.h"
#include "RevisionDetails/RevisionSummaryTabController.h"
#include "RevisionList/RevisionTableModel.h"
#include "RevisionList/RevisionTableView.h"
#include "RevisionList/ReferencePanelView.h"
#include "RevisionList/RevisionsHeaderController.h"
#include "Jobs/Job.h"
#include "Widgets/TextViews/TooltipTextView.h"
#include "Widgets/Views/FallbackView.h"
#include "platform/PreferenceKey.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace krel::test {
namespace {

// The strings are full commit ids in history order, oldest first: root, message, withSubmodule,
// rebased. These four commits are the whole history of main, since the commit that the amend
// replaces is no longer on it. The submodule repository is declared first, so it is destroyed
// after the repository that refers to its path.
struct DetailsRepo {
    TestRepo submodule;
    TestRepo repo;
    std::string root, message, withSubmodule, rebased;
};

// Built by the first caller and shared by the later tests of the same process, so a test must not
// commit to it or move its refs. Tests that need another history make their own TestRepo.
DetailsRepo& detailsRepo()
{
    static const std::unique_ptr<DetailsRepo> fixture = [] {
        auto f = std::make_unique<DetailsRepo>();
        // Git checks out a commit when it adds a submodule, so this repository needs one before
        // addSubmodule runs.
        f->submodule.commit("inside\n", {{"s.txt", "s\n"}});
        f->root = f->repo.commit("initial\n", {{"a.txt", "a\n"}, {"gone.txt", "g\n"}, {"pic.png", "\x89PNG one"}});
        // Together with the commit below this gives four changed files: gone.txt deleted, new.txt
        // added, a.txt and pic.png modified. The tests count on that number and on there being one
        // file of each sort.
        f->repo.remove("gone.txt");
        f->message = f->repo.commit("Subject line\n\nBody one\nBody two\n",
                                    {{"a.txt", "a2\n"}, {"new.txt", "n\n"}, {"pic.png", "\x89PNG two"}});
        // The submodule is added before the commit, so that the commit records it and "mod"
        // appears among its changed files.
        f->repo.addSubmodule(f->submodule.path(), "mod");
        f->withSubmodule = f->repo.commit("add submodule\n", {{"a.txt", "a3\n"}});
        f->repo.commit("one line\n", {{"b.txt", "b\n"}});
        // Same author date, later commit date: what a rebase leaves.
        const std::string authorDate = f->repo.git({"show", "-s", "--format=%ad", "--date=raw", "HEAD"});
        // The output of git ends with a line feed, which the substr cuts off before the date goes
        // into the option. Amending writes a new commit, so the id must be read after this step.
        f->repo.git({"commit", "--amend", "--no-edit", "--date=" + authorDate.substr(0, authorDate.size() - 1)});
        f->rebased = f->repo.revParse("HEAD");
        return f;
    }();
    return *fixture;
}

// Holds the open tab and its pane for one test. The helpers that wait for a commit use ASSERT,
// which leaves just the helper, so tests call them through ASSERT_NO_FATAL_FAILURE to stop as
// well.
class RevisionDetailsPaneTest : public TabTest {
protected:
    void SetUp() override
    {
        TabTest::SetUp();
        // The active tab is kept in the preferences. Setting it before a tab is opened keeps a
        // choice made by an earlier test, such as the File Tree, from deciding where the pane
        // starts.
        UserDefaults::standard().set(PreferenceKey::revisionDetailsActiveTab, 0);
    }

    // Finds the pane by its type among the descendants of the container. The result is null when
    // there is none, so callers check it before use.
    static RevisionDetailsController* detailsOf(RepositoryController* controller)
    {
        return controller->commitDetailsContainer()->findChild<RevisionDetailsController*>();
    }

    // Opens the fixture's tab and waits until the pane shows its head.
    void openDetails()
    {
        controller = openTab(detailsRepo().repo);
        ASSERT_TRUE(controller);
        details = detailsOf(controller);
        ASSERT_TRUE(details);
        // HEAD is selected on opening. Waiting for it here means that signals a test connects to
        // later belong to its own selections and not to this first load.
        ASSERT_TRUE(waitForDetails(details, detailsRepo().rebased));
    }

    // Opens the tab and waits until the pane shows `sha`.
    void openDetailsAt(const std::string& sha)
    {
        // The pane shows HEAD by the time this returns, so the wait below is for the load that
        // selectRevision starts.
        ASSERT_NO_FATAL_FAILURE(openDetails());
        controller->selectRevision(idOf(sha));
        ASSERT_TRUE(waitForDetails(details, sha));
    }

    // Needs a well-formed id of full length, since the parsed result is dereferenced without a
    // check. Whether a commit with that id exists does not matter here: a test passes forty times
    // "e" to get an unknown one.
    static Sha idOf(const std::string& sha) { return *Sha::fromString(QString::fromStdString(sha)); }

    // The context menu of a changed file's row, as a right-click opens it.
    static void rightClickRow(RevisionChangedFilesOutlineView* files, int row)
    {
        // visualRect answers in coordinates of the viewport, so the event goes to the viewport and
        // not to the view itself. The event also carries the global position of the same point.
        const QPoint position = files->visualRect(files->model()->index(row, 0)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, position, files->viewport()->mapToGlobal(position));
        QApplication::sendEvent(files->viewport(), &event);
    }

    // Both pointers are borrowed: the widgets belong to the tab. They stay null until openDetails
    // or the test itself sets them.
    RepositoryController* controller = nullptr;
    RevisionDetailsController* details = nullptr;

    // The label carries the whole id, not the short form, so it can be compared with a fixture id
    // directly.
    static std::string shown(RevisionSummaryTabController* tab) { return tab->revisionShaLabel()->text().toStdString(); }

    // Returns the first line of one format field; -s keeps the diff out of the output. With "%P" a
    // commit of one parent gives that parent's full id, while a merge would give several ids
    // separated by spaces. Use it for fields that fit on one line.
    static std::string gitField(TestRepo& repo, const std::string& format, const std::string& rev)
    {
        std::string out = repo.git({"show", "-s", "--format=" + format, rev});
        return out.substr(0, out.find('\n'));
    }
};

// Compares two commits that differ in what the tab has to hide. The rebased one has two different
// dates and no body, so the committer shows and the description does not; the message commit is
// the reverse on both counts.
TEST_F(RevisionDetailsPaneTest, CommitTabAgreesWithGit)
{
    auto& f = detailsRepo();
    // HEAD is selected when the tab opens: the rebased commit shows its committer.
    ASSERT_NO_FATAL_FAILURE(openDetails());
    RevisionSummaryTabController* tab = details->summaryTab();
    // A single revision needs no header for two commits, so its height is zero.
    EXPECT_EQ(details->headerHeight(), 0);
    EXPECT_EQ(tab->authorNameLabel()->text().toStdString(), gitField(f.repo, "%aN", f.rebased));
    EXPECT_EQ(tab->authorEmailLabel()->text().toStdString(), gitField(f.repo, "%aE", f.rebased));
    EXPECT_EQ(shown(tab), f.rebased);
    // Checks the fixture, not the pane: if both dates were equal, a visible committer on the next
    // line would be wrong to expect.
    EXPECT_NE(gitField(f.repo, "%at", f.rebased), gitField(f.repo, "%ct", f.rebased));
    EXPECT_FALSE(tab->committerNameLabel()->isHidden());
    // The message is the single line "one line", so there is no body to put in the box.
    EXPECT_TRUE(tab->descriptionBox()->isHidden());
    EXPECT_EQ(tab->subjectTextView()->toPlainText().toStdString(), gitField(f.repo, "%s", f.rebased));

    controller->selectRevision(idOf(f.message));
    ASSERT_TRUE(waitForDetails(details, f.message));
    // The counterpart of the earlier check on the dates: equal times are the condition under which
    // the committer is hidden.
    EXPECT_EQ(gitField(f.repo, "%at", f.message), gitField(f.repo, "%ct", f.message));
    EXPECT_TRUE(tab->committerNameLabel()->isHidden());
    EXPECT_EQ(tab->subjectTextView()->toPlainText(), QStringLiteral("Subject line"));
    EXPECT_FALSE(tab->descriptionBox()->isHidden());
    EXPECT_EQ(tab->descriptionTextView()->toPlainText(), QStringLiteral("Body one\nBody two"));
    // The message commit has one parent, the root commit, so "%P" yields a single id that also
    // serves as the link target below.
    const std::string parent = gitField(f.repo, "%P", f.message);
    // Each parent is shown as the first seven characters of its id followed by a space, so one
    // parent gives eight characters.
    EXPECT_EQ(tab->parentsTextView()->toPlainText().toStdString(), parent.substr(0, 7) + " ");
    // The four rows are a.txt, gone.txt, new.txt and pic.png.
    EXPECT_EQ(tab->changedFilesView()->headerModel()->rowCount(), 4);

    // A click on the parent link selects the parent in the list.
    emit tab->parentsTextView()->anchorClicked(QUrl(QString::fromStdString(parent)));
    ASSERT_TRUE(waitForDetails(details, parent));
    // The pane alone is not enough: the list must have moved its selection to the parent too, and
    // to nothing else.
    EXPECT_EQ(controller->tableView()->selectedCommits(), QList<Sha>{idOf(parent)});
}

// Commits dated before 1970, as imports of old history hold them: a negative time, and one that
// git wraps into 64 bits. Each is a row of the list and a click shows it, dated in its year.
TEST_F(RevisionDetailsPaneTest, CommitsDatedBefore1970ShowTheirDates)
{
    // Has its own repository, as commits with such dates would disturb the order and number of
    // commits that the shared one promises.
    TestRepo repo;
    repo.commit("first", {{"f.txt", "1\n"}});
    // Maps each id to the seconds the application should arrive at. The second raw time is 2^64
    // minus 3600, which read as a signed 64-bit number is -3600, one hour before 1970. The first
    // falls in 1966.
    const std::map<std::string, qint64> early{{repo.commitAtRawTime("negative", "-100000000 +0000"), -100000000},
                                              {repo.commitAtRawTime("wrapped", "18446744073709548016 +0100"), -3600}};
    // Puts an ordinary commit on top, so that neither early commit is the HEAD selected on opening
    // and each has to be reached by a click.
    repo.commit("last");
    controller = openTab(repo);
    ASSERT_TRUE(controller);
    details = detailsOf(controller);
    ASSERT_TRUE(details);
    RevisionTableView* table = controller->tableView();
    // The list is expected to have the rows of git log in the same order, which is compared below
    // before any date is looked at.
    const std::vector<std::string> gitShas = repo.lines({"log", "--format=%H"});
    ASSERT_TRUE(waitFor([&] { return table->model()->rowCount() == int(gitShas.size()); }))
        << table->model()->rowCount();
    std::vector<std::string> shown;
    // Takes the ids from the graph and not from table cells, because cells are filled in only as
    // rows come into view.
    for (int row = 0; row < table->model()->rowCount(); ++row)
        shown.push_back(controller->revisionsDataSource().visualGraph()->sha(row).hexString().toStdString());
    EXPECT_EQ(shown, gitShas);
    // Uses the time zone of the machine, as the expected text does. An hour before 1970 is still
    // 1969 in UTC but already 1970 in a zone one hour or more to the east, so a fixed year would
    // fail there.
    const auto localYear = [](qint64 seconds) {
        return QString::number(QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().date().year());
    };
    for (const auto& [sha, seconds] : early) {
        SCOPED_TRACE(sha);
        // An id that is not in the list gives the index one past the end, which the next check
        // catches before the row is used.
        const int row = int(std::find(shown.begin(), shown.end(), sha) - shown.begin());
        ASSERT_LT(row, int(shown.size()));
        const QModelIndex date = table->model()->index(row, RevisionTableModel::Date);
        // Rows are read as they come into view.
        EXPECT_TRUE(waitFor([&] { return date.data().toString().contains(localYear(seconds)); }))
            << date.data().toString().toStdString();
        // A real click on the cell, so the way from the mouse through the selection to the pane is
        // covered, unlike with selectRevision.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(date).center());
        ASSERT_TRUE(waitForDetails(details, sha));
        RevisionSummaryTabController* tab = details->summaryTab();
        EXPECT_EQ(tab->authorNameLabel()->text(), QStringLiteral("Early"));
        EXPECT_TRUE(tab->authorDateLabel()->text().contains(localYear(seconds))) << tab->authorDateLabel()->text().toStdString();
    }
}

// On the Commit tab the header of two commits is folded away: Tab stopped on its unseen Swap
// button, and Space there swapped a comparison nobody could see.
TEST_F(RevisionDetailsPaneTest, TabSkipsTheFoldedHeader)
{
    ASSERT_NO_FATAL_FAILURE(openDetails());
    // The premise of the test: with an open header its buttons would be proper stops for Tab.
    ASSERT_EQ(details->headerHeight(), 0);
    QWidget* window = controller->window();
    window->activateWindow();
    // Qt reports a focus widget for the active window alone, so the wait for focus below could not
    // succeed before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    controller->tableView()->setFocus();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == controller->tableView(); }));
    tabRound(controller->tableView());
}

// Selects five commits in a row without waiting between them and records which ones the pane
// delivers. Requests overtaken by a later one must not produce a signal.
TEST_F(RevisionDetailsPaneTest, OnlyTheLastOfQuickSelectionsIsShown)
{
    auto& f = detailsRepo();
    ASSERT_NO_FATAL_FAILURE(openDetails());
    QStringList delivered;
    // Connected after openDetails has waited, so the delivery of HEAD on opening is not recorded.
    QObject::connect(details, &RevisionDetailsController::detailsShown, details, [&] {
        delivered << details->fullRevisionDetails()->revisionDetails()->sha().hexString();
    });
    // The message commit stands both second and last. If the overtaken second request were
    // delivered too, the list would hold the id twice and the comparison would fail.
    const std::vector<std::string> picks{f.root, f.message, f.withSubmodule, f.rebased, f.message};
    for (const auto& sha : picks)
        controller->selectRevision(idOf(sha));
    ASSERT_TRUE(waitForDetails(details, f.message));
    EXPECT_EQ(delivered, QStringList{QString::fromStdString(f.message)});

    RevisionTableView* table = controller->tableView();
    // Selects three rows of the four: one cell for each, which the Rows flag below widens to the
    // full row.
    QItemSelection rows;
    for (int row = 0; row < 3; ++row)
        rows.select(table->model()->index(row, 0), table->model()->index(row, 0));
    table->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Checked without a wait: the placeholder for a selection that has nothing to load must be
    // there as soon as the selection changes.
    ASSERT_TRUE(details->placeholder());
    EXPECT_EQ(details->placeholder()->titleLabel()->text(),
              QStringLiteral("Select two commits to see difference between them"));
    EXPECT_EQ(details->placeholder()->subtitleLabel()->text(), QStringLiteral("3 commits selected"));
    controller->selectRevision(idOf(f.root));
    ASSERT_TRUE(waitForDetails(details, f.root));
    // Details of a single commit take the place of the placeholder again.
    EXPECT_FALSE(details->placeholder());
}

// The load a range starts for the Changes tab loses to a selection made meanwhile.
TEST_F(RevisionDetailsPaneTest, RangeSwitchesToChangesAndItsSecondLoadIsTracked)
{
    auto& f = detailsRepo();
    ASSERT_NO_FATAL_FAILURE(openDetails());
    // This test calls show on the pane directly, going past the list, so it supplies the git
    // module that the tab would have passed.
    const GitModulePtr module = controller->document()->gitModule();
    const Sha head = idOf(f.rebased);
    const Sha root = idOf(f.root);

    // Limits the checks below to the first delivery, the one for the range. The exchange returns
    // true once and false afterwards, so the later deliveries of this test pass through the
    // handler without doing anything.
    bool first = true;
    QObject::connect(details, &RevisionDetailsController::detailsShown, details, [&] {
        if (!std::exchange(first, false))
            return;
        EXPECT_EQ(details->activeTab(), RevisionDetailsController::changesTab);
        EXPECT_TRUE(details->tabButton(RevisionDetailsController::commitTab)->isHidden());
        EXPECT_GE(details->headerHeight(), RevisionDetailsController::twoRevisionsHeaderHeight);
        // Details of the range have arrived, yet a load is still running: the one for the Changes
        // tab. It has to be known to the pane, or the next call could not overtake it.
        ASSERT_TRUE(details->loadFullRevisionDetailsJob());
        // Called from inside the handler, while that second load is running. The single commit
        // asked for here must win.
        details->show(module, std::make_shared<RevisionDiffTarget::Revision>(root));
    });
    details->show(module, std::make_shared<RevisionDiffTarget::Range>(head, root));
    ASSERT_TRUE(waitForDetails(details, f.root));
    // The cast gives null for details of a single commit. Were the late result of the range to
    // win, it would give a pointer.
    EXPECT_FALSE(dynamic_cast<const FullRevisionDetailsRange*>(details->fullRevisionDetails().get()));

    // Swapping reverses the range.
    details->show(module, std::make_shared<RevisionDiffTarget::Range>(head, root));
    // The wait goes by the first commit of the range, so it is head now and root once the range is
    // reversed.
    ASSERT_TRUE(waitForDetails(details, f.rebased));
    emit details->headerController()->swapRevisionsRequested();
    ASSERT_TRUE(waitForDetails(details, f.root));
    // After the swap the details must still be those of a range, with head now on the source side.
    const auto* range = dynamic_cast<const FullRevisionDetailsRange*>(details->fullRevisionDetails().get());
    ASSERT_TRUE(range);
    EXPECT_EQ(range->srcRevisionDetails()->sha(), head);

    // A commit git does not know replaces the tabs by the error; the next one brings them back.
    details->show(module, std::make_shared<RevisionDiffTarget::Revision>(idOf(std::string(40, 'e'))));
    // Waits for both the placeholder and the end of the load, so that the texts read below are
    // those of the finished attempt.
    ASSERT_TRUE(waitFor([&] { return details->placeholder() && !details->loadFullRevisionDetailsJob(); }));
    EXPECT_EQ(details->placeholder()->titleLabel()->text(), QStringLiteral("Error"));
    EXPECT_FALSE(details->placeholder()->subtitleLabel()->text().isEmpty());
    // The details of the range shown before must be gone, not kept behind the error.
    EXPECT_FALSE(details->fullRevisionDetails());
    details->show(module, std::make_shared<RevisionDiffTarget::Revision>(head));
    ASSERT_TRUE(waitForDetails(details, f.rebased));
    EXPECT_FALSE(details->placeholder());
}

// Fills the file menu for different kinds of changed file and checks which items exist and which
// are enabled. Then it covers which row a right-click acts on, and the Expand All button.
TEST_F(RevisionDetailsPaneTest, FileMenuByRow)
{
    auto& f = detailsRepo();
    ASSERT_NO_FATAL_FAILURE(openDetails());
    RevisionSummaryTabController* tab = details->summaryTab();

    // Uses EXPECT because a lambda that returns a value cannot contain ASSERT, so a failed wait is
    // reported and the rest still runs. The selection is cleared so that the menu is about the
    // given row and not about rows selected earlier.
    auto menuFor = [&](const std::string& commit, const QString& path) {
        controller->selectRevision(idOf(commit));
        EXPECT_TRUE(waitForDetails(details, commit));
        const int row = changedFileRow(*tab->changedFilesView(), path);
        EXPECT_GE(row, 0) << path.toStdString();
        tab->changedFilesView()->clearSelection();
        auto menu = std::make_unique<QMenu>();
        tab->fillFileMenu(menu.get(), row);
        return menu;
    };
    // Searches submenus as well as the top level and returns the first action with exactly this
    // title, or null when the menu has none.
    auto item = [](QMenu* menu, const QString& title) -> QAction* {
        for (QAction* action : menu->findChildren<QAction*>())
            if (action->text() == title)
                return action;
        return nullptr;
    };
    struct Case {
        std::string commit;
        QString path;
        bool submodule;
        bool blameEnabled;
    };
    // Of the four plain files just a.txt, a text file that exists before and after the commit, has
    // blame enabled. new.txt is added, gone.txt deleted and pic.png is binary. The submodule has
    // no blame item at all, so its last value is not looked at.
    const Case cases[] = {
        {f.withSubmodule, QStringLiteral("mod"), true, false},
        {f.message, QStringLiteral("new.txt"), false, false},
        {f.message, QStringLiteral("gone.txt"), false, false},
        {f.message, QStringLiteral("pic.png"), false, false},
        {f.message, QStringLiteral("a.txt"), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto menu = menuFor(c.commit, c.path);
        // Comparing two booleans covers both directions: the item must be there for the submodule
        // and must be missing for the others.
        EXPECT_EQ(item(menu.get(), QStringLiteral("Open Submodule in New Tab")) != nullptr, c.submodule);
        // For a submodule the item has to come first in the menu, not merely somewhere in it.
        EXPECT_EQ(menu->actions().first()->text() == QStringLiteral("Open Submodule in New Tab"), c.submodule);
        EXPECT_EQ(item(menu.get(), QStringLiteral("Save as…")) != nullptr, !c.submodule);
        // Nothing to lock in a repository without Git LFS.
        EXPECT_FALSE(item(menu.get(), QStringLiteral("Lock")));
        QAction* blame = item(menu.get(), QStringLiteral("Blame/Timeline…"));
        EXPECT_EQ(blame != nullptr, !c.submodule);
        // For a submodule the pointer is null, which the check above has already confirmed as
        // right.
        if (blame) {
            EXPECT_EQ(blame->isEnabled(), c.blameEnabled);
        }
        ASSERT_TRUE(item(menu.get(), QStringLiteral("History…")));
        EXPECT_TRUE(item(menu.get(), QStringLiteral("History…"))->isEnabled());
        QAction* openWith = item(menu.get(), QStringLiteral("Open With"));
        EXPECT_TRUE(openWith && openWith->menu());
    }

    // A right-click on an unselected row acts on that row alone; on a selected row, on the first selected.
    auto* files = tab->changedFilesView();
    files->selectionModel()->select(files->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    // Rows 0 and 1 are now selected out of the four files of the message commit, which the last
    // case left in the pane. Row 2 stays unselected for the first click.
    files->selectionModel()->select(files->model()->index(1, 0), QItemSelectionModel::Select);
    const auto& headers = files->headerModel()->headers();
    // Each pair holds the clicked row and the row acted on. Row 2 is outside the selection and
    // stands for itself; row 1 is inside it, so the first selected row, 0, is used. The second
    // pair needs the selection to survive the first click.
    for (const auto& [clicked, expected] : {std::pair(2, 2), std::pair(1, 0)}) {
        SCOPED_TRACE(clicked);
        const int row = clicked;
        ASSERT_TRUE(chooseFromPopup([&] { rightClickRow(files, row); }, QStringLiteral("History…")));
        QPointer<HistoryWindow> history = waitForNewWindow<HistoryWindow>();
        ASSERT_TRUE(history);
        // The window has several modes; get_if gives null unless it opened on the history of a
        // file.
        const auto* file = std::get_if<FileHistoryMode::File>(&history->mode().value);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->path, headers[size_t(expected)].changedFileObject.path());
        // Closed before the next round, which waits for a new window of the same type.
        history->close();
    }

    // Expand All expands every row, then collapses them again.
    QPushButton* expandAll = tab->expandAllFilesButton();
    EXPECT_EQ(expandAll->text(), QStringLiteral("Expand All"));
    // The same button works both ways, so its text is checked after every click along with the
    // rows.
    expandAll->click();
    EXPECT_TRUE(files->allRowsExpanded());
    EXPECT_EQ(expandAll->text(), QStringLiteral("Collapse All"));
    expandAll->click();
    // Looking at the first row is enough to see that the second click collapsed what the first had
    // expanded.
    EXPECT_FALSE(files->isRowExpanded(0));
    EXPECT_EQ(expandAll->text(), QStringLiteral("Expand All"));
}

// The items whose commands exist run them.
TEST_F(RevisionDetailsPaneTest, FileMenuItemsReachTheirCommands)
{
    auto& f = detailsRepo();
    ASSERT_NO_FATAL_FAILURE(openDetailsAt(f.message));
    RevisionSummaryTabController* tab = details->summaryTab();
    const int row = changedFileRow(*tab->changedFilesView(), QStringLiteral("a.txt"));
    ASSERT_GE(row, 0);
    // Filled directly without being popped up, so the items can be triggered without any mouse or
    // keyboard events.
    QMenu menu;
    tab->fillFileMenu(&menu, row);
    // Keyed by title, including the items of submenus. A title that occurs twice would keep the
    // action found last.
    QHash<QString, QAction*> items;
    for (QAction* action : menu.findChildren<QAction*>())
        items.insert(action->text(), action);
    // "Copy Full Path" is Copy Path's alternate, shown while Alt is held.
    for (const char* title : {"Show in File Manager", "State At Commit…", "State Before Commit…", "Save as…",
                              "Show in File Tree", "Copy Path"}) {
        // value returns null for a title that is not in the hash, so a missing item stops the test
        // before it is dereferenced.
        ASSERT_TRUE(items.value(title)) << title;
        EXPECT_TRUE(items.value(title)->isEnabled()) << title;
    }
    items.value("Copy Path")->trigger();
    // The path is relative to the root of the repository, which is what sets this item apart from
    // its alternate with the full path.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a.txt");
    // Show in File Tree opens the file in the pane's File Tree tab.
    items.value("Show in File Tree")->trigger();
    // The tab changes at once, while the tree behind it still has to load.
    EXPECT_EQ(details->activeTab(), RevisionDetailsController::fileTreeTab);
    auto* tree = details->fileTreeTabController();
    // Waits for the tree to be idle and for a selected item, since the file can be selected only
    // after its tree has been read.
    ASSERT_TRUE(waitFor([&] { return tree->isIdle() && tree->selectedItem(); }));
    EXPECT_EQ(tree->selectedItem()->fileTreeItem.filePath, QStringLiteral("a.txt"));
}

// Follows the button from the click to a new window, its parent and its commit, and finally to the
// removal of the window.
TEST_F(RevisionDetailsPaneTest, TheSeparateWindowButtonOpensTheShownCommit)
{
    auto& f = detailsRepo();
    ASSERT_NO_FATAL_FAILURE(openDetails());
    controller->selectRevision(idOf(f.message));
    ASSERT_TRUE(waitForDetails(details, f.message));
    QToolButton* button = details->separateWindowButton();
    EXPECT_FALSE(button->isHidden());
    button->click();
    // The application's window: a child window of the tab that shows the commit.
    QPointer<RevisionDetailsWindowController> window = waitForNewWindow<RevisionDetailsWindowController>();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->parentWidget(), tabOf(controller));
    // The target is known as soon as the window exists; the details for it load later, so the next
    // line has to wait.
    EXPECT_EQ(window->target()->sha(), idOf(f.message));
    EXPECT_TRUE(waitForDetails(window->revisionDetailsController(), f.message));
    window->close();
    // A closed window is deleted, which the QPointer shows by turning null.
    EXPECT_TRUE(waitFor([&] { return !window; }));
}

// Show in File Tree chosen in a separate window's Commit tab reveals the file in that window, not in
// the main window's pane, which may show another commit.
TEST_F(RevisionDetailsPaneTest, ShowInFileTreeActsOnTheWindowItWasChosenIn)
{
    auto& f = detailsRepo();
    ASSERT_NO_FATAL_FAILURE(openDetailsAt(f.message));
    details->separateWindowButton()->click();
    QPointer<RevisionDetailsWindowController> window = waitForNewWindow<RevisionDetailsWindowController>();
    ASSERT_TRUE(window);
    RevisionDetailsController* detached = window->revisionDetailsController();
    ASSERT_TRUE(waitForDetails(detached, f.message));
    // Moves the main pane to the root commit, which has no new.txt. From here on the two panes
    // differ, so the test can tell which of them the command acted on.
    controller->selectRevision(idOf(f.root));
    ASSERT_TRUE(waitForDetails(details, f.root));
    // Kept for the last check, that the command in the other window left the tab of this pane
    // alone.
    const RevisionDetailsController::Tab mainTab = details->activeTab();

    // Makes sure the Commit tab is the active one, as its list of files takes the right-click
    // below.
    detached->tabButton(RevisionDetailsController::commitTab)->click();
    RevisionChangedFilesOutlineView* files = detached->summaryTab()->changedFilesView();
    const int row = changedFileRow(*files, QStringLiteral("new.txt"));
    ASSERT_GE(row, 0);
    ASSERT_TRUE(chooseFromPopup([&] { rightClickRow(files, row); }, QStringLiteral("Show in File Tree")));

    EXPECT_EQ(detached->activeTab(), RevisionDetailsController::fileTreeTab);
    auto* tree = detached->fileTreeTabController();
    ASSERT_TRUE(waitFor([&] { return tree->isIdle() && tree->selectedItem(); }));
    EXPECT_EQ(tree->selectedItem()->fileTreeItem.filePath, QStringLiteral("new.txt"));
    // Counterpart of the check on the detached pane: the main one has not moved to its File Tree.
    EXPECT_EQ(details->activeTab(), mainTab);
    window->close();
    EXPECT_TRUE(waitFor([&] { return !window; }));
}

// Builds two windows by hand, without the button, and registers them with the tab. Closing one
// must take just that one off the list and leave the other as it was.
TEST_F(RevisionDetailsPaneTest, DetachedWindowsWorkAloneAndUnregisterOnClose)
{
    auto& f = detailsRepo();
    ASSERT_NO_FATAL_FAILURE(openDetails());
    KrelWindowController* tabController = tabOf(controller);
    std::vector<RevisionDetailsWindowController*> windows;
    for (const auto& sha : {f.root, f.message}) {
        // Not deleted here: a window goes away by itself after close, as the wait below shows.
        auto* window = new RevisionDetailsWindowController(
            controller, std::make_shared<RevisionDiffTarget::Revision>(idOf(sha)));
        tabController->addSubWindowController(window);
        window->show();
        windows.push_back(window);
    }
    for (size_t i = 0; i < windows.size(); ++i) {
        // Follows the order of the loop that created the windows: the first shows the root commit,
        // the second the message commit.
        const std::string sha = i == 0 ? f.root : f.message;
        ASSERT_TRUE(waitForDetails(windows[i]->revisionDetailsController(), sha));
        // The title is the short id, the first seven characters.
        EXPECT_EQ(windows[i]->windowTitle().toStdString(), sha.substr(0, 7));
        // A window that is already separate does not offer to open another.
        EXPECT_TRUE(windows[i]->revisionDetailsController()->separateWindowButton()->isHidden());
    }
    ASSERT_EQ(tabController->subWindowControllers.size(), 2u);

    // The raw pointer in the vector says nothing about deletion, so a QPointer has to be taken
    // before the window is closed.
    QPointer<RevisionDetailsWindowController> closed(windows[0]);
    windows[0]->close();
    // Deletion may come after close has returned, and the list of the tab is checked only once it
    // has happened.
    ASSERT_TRUE(waitFor([&] { return closed.isNull(); }));
    ASSERT_EQ(tabController->subWindowControllers.size(), 1u);
    EXPECT_EQ(tabController->subWindowControllers[0].data(), windows[1]);

    // The other window keeps its commit while the list selects another.
    controller->selectRevision(idOf(f.root));
    ASSERT_TRUE(waitForDetails(detailsOf(controller), f.root));
    // Read without a wait on purpose: the window has not been asked for anything new, so the
    // commit it loaded before must still be there.
    EXPECT_EQ(windows[1]->revisionDetailsController()->fullRevisionDetails()->revisionDetails()->sha().hexString(),
              QString::fromStdString(f.message));
    windows[1]->close();
}

// The reference labels of a commit show their names whole, twelve of them too: they take more
// rows rather than squeezing each other.
TEST_F(RevisionDetailsPaneTest, ReferenceLabelsShowTheirNamesWhole)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "a\n"}});
    repo.branch("feature");
    repo.tag("v1.0");
    repo.annotatedTag("release-candidate", "rc");
    // Eight long names on top of main, feature and the two tags make the twelve labels waited for
    // below, too many for one row.
    for (int branch = 1; branch <= 8; ++branch)
        repo.branch("topic/a-branch-with-a-longer-name-" + std::to_string(branch));
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    auto* details = controller->commitDetailsContainer()->findChild<RevisionDetailsController*>();
    ASSERT_TRUE(details);
    // A fixed size gives the labels a known width to wrap in.
    details->window()->resize(1200, 800);
    details->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(details->window()));
    controller->selectRevision(*Sha::fromString(QString::fromStdString(repo.revParse("HEAD"))));
    QList<ReferenceView*> labels;
    ASSERT_TRUE(waitFor([&] {
        // Asked for anew on each try, since the pane may replace its labels while the references
        // load. Both the number and the visibility must be right before the texts are compared.
        labels = details->summaryTab()->findChildren<ReferenceView*>();
        return labels.size() == 12 && std::all_of(labels.begin(), labels.end(), [](auto* l) { return l->isVisible(); });
    })) << labels.size();
    // The drawn text must equal the full name in the tooltip; a shortened one would differ from
    // it.
    for (ReferenceView* label : labels)
        EXPECT_EQ(label->shownText(), label->toolTip());
}

// A reader hears each label by its kind and name, as its colour and icon show them.
TEST_F(RevisionDetailsPaneTest, ReferenceLabelsAreNamedByTheirKindAndName)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "a\n"}});
    repo.tag("v1.0");
    // Writes the remote branch straight into the refs, which needs neither a remote nor a fetch.
    repo.git({"update-ref", "refs/remotes/origin/main", "HEAD"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    auto* details = controller->commitDetailsContainer()->findChild<RevisionDetailsController*>();
    ASSERT_TRUE(details);
    details->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(details->window()));
    controller->selectRevision(*Sha::fromString(QString::fromStdString(repo.revParse("HEAD"))));
    QStringList names;
    ASSERT_TRUE(waitFor([&] {
        // Emptied on each try, or the names gathered by earlier tries would add up past three.
        names.clear();
        for (ReferenceView* label : details->summaryTab()->findChildren<ReferenceView*>())
            if (label->isVisible())
                names << QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
        return names.size() == 3;
    })) << names.join(", ").toStdString();
    // Sorting makes the comparison independent of the order in which the labels are created.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Branch main", "Remote branch origin/main", "Tag v1.0"}));
}

} // namespace
} // namespace krel::test
