// Branch records, drops on branches and folders, and renaming the repository from the sidebar.

#include "SidebarTestSupport.h"

#include "Commands/Branch/RenameLocalBranchWindowController.h"
#include "InteractiveRebase/RebaseInteractiveController.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "Sidebar/BranchDragAndDrop.h"
#include "Sidebar/BranchRecord.h"
#include "Sidebar/Items/RefSidebarItem.h"
#include "Sidebar/Navigation/NavigationOutlineViewManager.h"
#include "Sidebar/Navigation/SidebarRepositoryTitleTableCellView.h"
#include "Sidebar/Outline/SidebarModel.h"
#include "Sidebar/Outline/SidebarOutlineView.h"
#include "Widgets/AutoComplete/AutoCompleteTextField.h"
#include "Widgets/AutoComplete/AutoCompleteWindowController.h"
#include "Widgets/Menus/DropdownPopoverController.h"
#include "Widgets/Views/GitPointView.h"
#include "Window/MainWindow.h"
#include "support/HelperBus.h"
#include "ui/Commands/CommandsTestSupport.h"

#include <QDir>
#include <QTest>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QStandardPaths>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QToolButton>

#include <filesystem>

namespace krel::test {
namespace {

// Checks the JSON records that carry a dragged branch, the drops made with them, and the
// repository title with its renaming. A drag is not played with the mouse: dragOf takes the data
// from the sidebar's model, and a test hands it to the model's drop methods or sends it to the
// view as drag events. What a drop offers is then read from the popover through dropEntryTitles,
// or from the sheet it opens. The title tests work on the navigation outline's cell and compare it
// with the tab and the stored repository list. The sha here is 40 lower-case hex digits, so that a
// shortened or upper-cased copy makes a record to refuse.
const QByteArray recordSha = "0123456789abcdef0123456789abcdef01234567";

// Gives an empty list when no popover is open. A disabled entry gets a suffix, so comparing titles
// also checks that the entries can be chosen.
QStringList dropEntryTitles(SidebarController* sidebar)
{
    QStringList titles;
    if (DropdownPopoverController* popover = sidebar->dragAndDrop().dropdownPopover()) {
        for (const auto& item : popover->items)
            titles << item.title + (item.enabled ? "" : " [disabled]");
    }
    return titles;
}

// The model hands over a new object that the caller must delete, hence the unique_ptr. It is null
// for a row that cannot be dragged, such as a tag or a folder.
std::unique_ptr<QMimeData> dragOf(SidebarController* sidebar, const QString& path)
{
    return std::unique_ptr<QMimeData>(sidebar->model()->mimeData({sidebar->model()->indexOf(SidebarTest::sidebarRow(sidebar, path))}));
}

} // namespace

TEST(BranchRecordTest, ReadsAndRefusesRecords)
{
    const LocalBranch branch(*Sha::fromString(QString::fromLatin1(recordSha)), "refs/heads/a/b", "a/b", {}, true, std::nullopt);
    const auto roundTrip = BranchRecord::decodeLocalBranch(BranchRecord::encode(branch));
    ASSERT_TRUE(roundTrip);
    EXPECT_EQ(roundTrip->sha(), branch.sha());
    EXPECT_EQ(roundTrip->fullReference(), "refs/heads/a/b");
    EXPECT_TRUE(roundTrip->isActive());
    EXPECT_FALSE(roundTrip->upstreamFullReference());
    // A missing upstream is written out as null. When reading, null and an absent key are both
    // accepted, as the first two cases below show.
    EXPECT_TRUE(BranchRecord::encode(branch).contains(R"("upstreamFullReference":null)"));

    // The fields shared by the hand-written records. The slashes are escaped as JSON allows, so
    // the reader has to undo that too.
    const QByteArray base = R"("fullReference":"refs\/heads\/x","name":"x")";
    const struct {
        QByteArray json;
        bool accepted;
    } cases[] = {
        {"{\"sha\":\"" + recordSha + "\"," + base + ",\"isActive\":false,\"upstreamFullReference\":null}", true},
        {"{\"sha\":\"" + recordSha + "\"," + base + ",\"isActive\":false}", true},
        {"{\"sha\":\"" + recordSha.left(39) + "\"," + base + ",\"isActive\":false}", false},
        {"{\"sha\":\"" + recordSha.toUpper() + "\"," + base + ",\"isActive\":false}", false},
        {"{\"sha\":\"" + recordSha + "\"," + base + ",\"isActive\":\"true\"}", false},
        {"[1]", false},
        {"not json", false},
    };
    // The refused records each break one rule: a sha of 39 digits, a sha in upper case, a string
    // in place of the boolean, an array in place of an object, and text that is no JSON.
    for (const auto& c : cases)
        EXPECT_EQ(bool(BranchRecord::decodeLocalBranch(c.json)), c.accepted) << c.json.toStdString();

    // The remote's own name holds a slash. Cutting "team/origin/main" at its first slash would
    // give the remote "team", so the record has to carry the remote and the short name apart.
    const RemoteBranch remote(*Sha::fromString(QString::fromLatin1(recordSha)), "refs/remotes/team/origin/main",
                              "team/origin/main", {}, "team/origin", "main");
    const auto decoded = BranchRecord::decodeRemoteBranch(BranchRecord::encode(remote));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->remote(), "team/origin");
    EXPECT_EQ(decoded->shortName(), "main");
    // A sha, the two names and a remote are not enough for a remote branch record.
    EXPECT_FALSE(BranchRecord::decodeRemoteBranch("{\"sha\":\"" + recordSha + "\"," + base + ",\"remote\":\"o\"}"));
}

TEST_F(SidebarTest, DropsOfferTheOperationsThatFitThePair)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    SidebarModel* model = sidebar->model();
    // The popover opens under the target's row, which must be on screen.
    sidebar->outlineView()->expand(model->indexOf(sidebarRow(sidebar, "Remotes > origin")));
    // A merge changes the target and a rebase changes the dragged branch, and the changed one must
    // be local. Two local branches therefore offer everything, a remote branch dropped on a local
    // one only the merge, and a local branch dropped on a remote one only the rebases.
    const struct {
        const char* dragged;
        const char* target;
        QStringList entries;
    } cases[] = {
        {"Branches > zeta", "Branches > develop",
         {"Merge 'zeta' into 'develop'…", "Rebase 'zeta' on 'develop'…",
          "Interactively Rebase 'zeta' on 'develop'…"}},
        {"Remotes > origin > main", "Branches > develop", {"Merge 'origin/main' into 'develop'…"}},
        {"Branches > develop", "Remotes > origin > main",
         {"Rebase 'develop' on 'origin/main'…", "Interactively Rebase 'develop' on 'origin/main'…"}},
    };
    for (const auto& c : cases) {
        const auto data = dragOf(sidebar, c.dragged);
        ASSERT_TRUE(data) << c.dragged;
        const QModelIndex target = model->indexOf(sidebarRow(sidebar, c.target));
        // Row -1 with a valid parent is Qt's way of saying that the drop lands on the item itself
        // and not between its children.
        EXPECT_TRUE(model->canDropMimeData(data.get(), Qt::MoveAction, -1, 0, target)) << c.dragged;
        EXPECT_TRUE(model->dropMimeData(data.get(), Qt::MoveAction, -1, 0, target)) << c.dragged;
        // Each round drops anew while the popover of the round before may still be open, so the
        // titles also show that the new drop's entries took its place.
        EXPECT_EQ(dropEntryTitles(sidebar), c.entries) << c.dragged;
    }
    // In order: neither branch is local, a remote branch cannot be renamed into a folder, a drop
    // between rows (child index 0) is no drop on the folder, and neither a group nor a tag takes
    // branches.
    const struct {
        const char* dragged;
        const char* target;
        int childIndex;
    } refused[] = {
        {"Remotes > origin > main", "Remotes > team/origin > main", -1}, // a rebase needs a local branch
        {"Remotes > origin > main", "Branches > fix", -1},
        {"Branches > zeta", "Branches > fix", 0},
        {"Branches > zeta", "Remotes", -1},
        {"Branches > zeta", "Tags > v1.0", -1},
    };
    for (const auto& c : refused) {
        const auto data = dragOf(sidebar, c.dragged);
        const QModelIndex target = model->indexOf(sidebarRow(sidebar, c.target));
        EXPECT_FALSE(model->canDropMimeData(data.get(), Qt::MoveAction, c.childIndex, 0, target)) << c.target;
    }
    // A branch on itself, or on its pinned copy, opens nothing.
    const auto develop = dragOf(sidebar, "Branches > develop");
    // The pinned row is another item for the same branch, so comparing rows would not be enough to
    // refuse this drop.
    EXPECT_FALSE(model->dropMimeData(develop.get(), Qt::MoveAction, -1, 0, model->indexOf(sidebarRow(sidebar, "Pinned > develop"))));
    // Tags, folders and groups are not dragged.
    for (const char* row : {"Tags > v1.0", "Branches > feature", "Stashes"})
        EXPECT_FALSE(dragOf(sidebar, row)) << row;
}

TEST_F(SidebarTest, DropsFromElsewhereAreIgnored)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    SidebarOutlineView* view = sidebar->outlineView();
    const QModelIndex develop = sidebar->model()->indexOf(sidebarRow(sidebar, "Branches > develop"));
    // A row out of sight has its rectangle outside the viewport, and the events would miss it.
    view->scrollTo(develop);
    const QPoint at = view->visualRect(develop).center();
    // Plays the events of a real drag in their order. The point is the centre of the row, so the
    // drop falls on develop and not between two rows.
    const auto drop = [&](const QMimeData* data) {
        QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(view->viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(view->viewport(), &move);
        QDropEvent event(at, Qt::MoveAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(view->viewport(), &event);
    };
    // The same record, made by another widget: it carries the type but not this outline's mark.
    const auto ours = dragOf(sidebar, "Branches > zeta");
    QMimeData foreign;
    foreign.setData(BranchDragAndDrop::localBranchType, ours->data(BranchDragAndDrop::localBranchType));
    drop(&foreign);
    EXPECT_FALSE(sidebar->dragAndDrop().dropdownPopover());
    // Ours, but naming a branch the repository does not have: the record alone is not trusted.
    QMimeData gone;
    // Copies every format, the outline's mark included, so that the branch name in the record is
    // all that differs from a drag of our own.
    for (const QString& format : ours->formats())
        gone.setData(format, ours->data(format));
    // Here data() gives a copy, so the original stays whole for the last drop. If the replacement
    // found nothing, the record would still name zeta and the popover would open, which fails the
    // check below.
    gone.setData(BranchDragAndDrop::localBranchType,
                 ours->data(BranchDragAndDrop::localBranchType).replace("refs/heads/zeta", "refs/heads/gone"));
    drop(&gone);
    EXPECT_FALSE(sidebar->dragAndDrop().dropdownPopover());
    // The counter-check: the same events with the unchanged record do open the popover, so the two
    // refusals above are not down to a missed row.
    drop(ours.get());
    EXPECT_EQ(dropEntryTitles(sidebar).value(0), "Merge 'zeta' into 'develop'…");
}

// The branch keeps only its last part and takes the folder's path in front: feature/a/x dropped on
// fix/b is offered as fix/b/x. The drop itself only opens the rename sheet with that name filled
// in, and cancelling it leaves the branch alone.
TEST_F(SidebarTest, LocalBranchDroppedOnAFolderIsRenamedIntoIt)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    SidebarModel* model = sidebar->model();
    const auto dragged = dragOf(sidebar, "Branches > feature > a > x");
    EXPECT_TRUE(model->dropMimeData(dragged.get(), Qt::MoveAction, -1, 0, model->indexOf(sidebarRow(sidebar, "Branches > fix > b"))));
    RenameLocalBranchWindowController* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] {
        // Looked up anew on each poll, because the sheet need not exist yet when the drop returns.
        sheet = tabOf(sidebar->repositoryController())->findChild<RenameLocalBranchWindowController*>();
        return sheet && sheet->isVisible();
    }));
    EXPECT_EQ(sheet->newBranchNameTextField->text(), "fix/b/x");
    sheet->cancelButton->click();
}

TEST_F(SidebarTest, InteractiveRebaseDropOpensTheRebaseOfTheDraggedBranch)
{
    HelperBus bus;
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    // The checked-out branch is the one dragged, so the commit of HEAD is what an aborted rebase
    // must come back to.
    const std::string login = repo().revParse("HEAD");
    SidebarModel* model = sidebar->model();
    const auto dragged = dragOf(sidebar, "Branches > feature > login");
    ASSERT_TRUE(model->dropMimeData(dragged.get(), Qt::MoveAction, -1, 0, model->indexOf(sidebarRow(sidebar, "Branches > develop"))));
    DropdownPopoverController* popover = sidebar->dragAndDrop().dropdownPopover();
    ASSERT_TRUE(popover);
    // For a missing entry value(2) gives an empty item, so a shorter list fails here and the
    // indexing below is not reached.
    ASSERT_EQ(popover->items.value(2).title, "Interactively Rebase 'feature/login' on 'develop'…");
    // Stands for the user's choice of the third entry.
    emit popover->itemSelected(popover->items[2]);
    RebaseInteractiveController* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] {
        sheet = tabOf(sidebar->repositoryController())->findChild<RebaseInteractiveController*>();
        return sheet && sheet->isVisible();
    }));
    ASSERT_TRUE(waitFor([&] { return sheet->isTodoListLoaded(); }, 30000));
    // The dragged branch is the source and the drop's target the destination. Swapped, the wrong
    // branch would be rewritten.
    EXPECT_EQ(sheet->sourceGitPointView->title().text, "feature/login");
    EXPECT_EQ(sheet->destinationGitPointView->title().text, "develop");

    // Cancelled before Start: git's rebase is aborted and the branch left as it was.
    const QPointer<RebaseInteractiveController> shown(sheet);
    QTest::mouseClick(sheet->cancelButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !shown || !shown->isVisible(); }, 30000));
    // Git keeps the state of a running rebase in this folder. The sheet can be gone before the
    // abort is finished, so HEAD is read only once the folder is gone.
    ASSERT_TRUE(waitFor([&] { return !std::filesystem::exists(repo().gitDir() + "/rebase-merge"); }, 30000));
    EXPECT_EQ(repo().revParse("HEAD"), login);
}

TEST_F(SidebarTest, RenamingStoresTheAliasAndNamesTheTab)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    NavigationOutlineViewManager* navigation = sidebar->navigation();
    KrelWindowController* tab = tabOf(sidebar->repositoryController());
    const QString path = QString::fromStdString(repo().path());
    QLineEdit* field = navigation->titleCell()->textField();
    // The last part of the path: "/tmp/x/repo" gives "repo".
    const QString folderName = path.section(u'/', -1);

    // Without an alias, editing starts from the folder's name. Escape must drop the typed text and
    // store no alias.
    navigation->renameRepository();
    EXPECT_EQ(field->text(), folderName);
    field->setText("Renamed");
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(RepositoryList::shared().repository(path)->alias);

    navigation->renameRepository();
    field->setText("Renamed");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(RepositoryList::shared().repository(path)->alias, "Renamed");
    // The tab has its new title as soon as Return is handled, while the sidebar's own item may
    // follow later and is waited for.
    EXPECT_EQ(tab->title(), "Renamed");
    EXPECT_TRUE(waitFor([&] { return navigation->repositoryTitleItem().title == "Renamed"; }));
    const QString listFile = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                                 .filePath("com.Vastrimond.Krel/repositories.toml");
    // The alias must be in the file on disk as well, not only in the list held in memory.
    EXPECT_TRUE(QString::fromStdString(fileBytes(listFile.toStdString())).contains("Renamed"));

    // An empty name gives the folder's name back.
    navigation->renameRepository();
    field->clear();
    QTest::keyClick(field, Qt::Key_Return);
    // The alias is taken away and not stored as an empty text, so the title falls back to the
    // folder.
    EXPECT_FALSE(RepositoryList::shared().repository(path)->alias);
    EXPECT_EQ(tab->title(), folderName);
}

// A new tab starts its load before its sidebar is built: the sidebar names the repository at
// once all the same, not only once the whole history has loaded.
TEST_F(SidebarTest, ANewTabNamesItsRepositoryBeforeItsHistoryLoads)
{
    const QString path = QString::fromStdString(repo().path());
    QPointer<RepositoryController> controller;
    // Both start at values that fail the test: no title, and history already loaded. A callback
    // that never runs cannot pass for a good result.
    std::optional<QString> titleAtOpen;
    bool loadedAtOpen = true;
    // The callback looks at the tab at the moment it opens. Reading the title after a wait would
    // prove nothing, since the history could have loaded by then.
    manager().openRepository(path, nullptr, [&](const WindowManager::OpenResult& result) {
        if (!result.ok() || !result.value()->sidebar())
            return;
        controller = result.value()->repositoryController();
        loadedAtOpen = controller->document()->repositoryData() != nullptr;
        titleAtOpen = result.value()->sidebar()->navigation()->titleCell()->textField()->text();
    });
    ASSERT_TRUE(waitFor([&] { return titleAtOpen.has_value(); }));
    EXPECT_FALSE(loadedAtOpen);
    EXPECT_EQ(*titleAtOpen, path.section(u'/', -1));
    ASSERT_TRUE(controller);
    // Lets the load run to its end, so that the test does not finish in the middle of it.
    EXPECT_TRUE(waitForRefresh(controller));
}

TEST_F(SidebarTest, SubmoduleTabCannotBeRenamed)
{
    SidebarController* sidebar = openSidebar(repo().file("lib"));
    ASSERT_TRUE(sidebar);
    NavigationOutlineViewManager* navigation = sidebar->navigation();
    QMenu* menu = navigation->titleCell()->button()->menu();
    // Sent by hand in place of opening the menu, so that its entries are brought up to date before
    // they are read.
    emit menu->aboutToShow();
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().first()->text(), "Rename Repository");
    EXPECT_FALSE(menu->actions().first()->isEnabled());
    // The disabled entry is not the only guard: calling the rename directly must not start editing
    // either.
    navigation->renameRepository();
    EXPECT_FALSE(navigation->titleCell()->isEditing());
    EXPECT_TRUE(navigation->repositoryTitleItem().parentName.has_value());
}

// A name longer than the sidebar is wide shows its start and an ellipsis, the whole name in the
// tooltip; the field is never scrolled to the name's end.
TEST_F(SidebarTest, ALongRepositoryNameIsCutAtItsEndWithAnEllipsis)
{
    TempDir parent;
    // 37 characters and 150 more make 187, far wider than the sidebar but still within the 255
    // bytes that common file systems allow for a name.
    const std::string name = "a-repository-with-a-rather-long-name-" + std::string(150, 'n');
    TestRepo repo = TestRepo::initIn(parent, name);
    repo.commit("first", {{"f.txt", "x"}});
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);
    QWidget* window = sidebar->window();
    window->show();
    // The field gets its real width only when the window is laid out and shown, and the cut
    // depends on that width.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    SidebarRepositoryTitleTableCellView* cell = sidebar->navigation()->titleCell();
    QLineEdit* field = cell->textField();
    // The cell keeps the whole name while its field holds the shortened one.
    ASSERT_EQ(cell->title().toStdString(), name);
    const QString shown = field->text();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // Without the ellipsis, the rest must be the start of the name. A text cut in the middle or at
    // the front fails here.
    EXPECT_TRUE(QString::fromStdString(name).startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_LE(field->fontMetrics().horizontalAdvance(shown), field->width());
    EXPECT_EQ(field->toolTip().toStdString(), name);
    // The tab of the repository is cut too, inside its bar.
    auto* main = qobject_cast<MainWindow*>(window);
    ASSERT_TRUE(main);
    QTabBar* bar = main->tabWidget()->tabBar();
    EXPECT_LE(bar->tabRect(bar->currentIndex()).right(), bar->width());
}

// Only the title's own field draws the name: the row beneath it stays empty, else the name
// shows twice, a few pixels apart.
TEST_F(SidebarTest, RepositoryTitleIsDrawnOnce)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    NavigationOutlineViewManager* navigation = sidebar->navigation();
    QWidget* window = sidebar->window();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    SidebarRepositoryTitleTableCellView* cell = navigation->titleCell();
    ASSERT_FALSE(cell->textField()->text().isEmpty());
    // The cell sits in the view's viewport, so its grandparent is the view itself.
    auto* view = qobject_cast<QAbstractItemView*>(cell->parentWidget()->parentWidget());
    ASSERT_TRUE(view);
    // The row as the view paints it, without its child widgets.
    const QRect row = cell->geometry();
    QImage beneath(row.size(), QImage::Format_ARGB32);
    // Leaving out the flag that draws children keeps the title field out of the picture, and only
    // what the view paints remains.
    view->viewport()->render(&beneath, QPoint(), QRegion(row), QWidget::DrawWindowBackground);
    // A plain background gives exactly one colour. A single pixel of a letter would add a second.
    QSet<QRgb> colours;
    for (int y = 0; y < beneath.height(); ++y)
        for (int x = 0; x < beneath.width(); ++x)
            colours.insert(beneath.pixel(x, y));
    EXPECT_EQ(colours.size(), 1) << "text is painted beneath the title field";
}

} // namespace krel::test
