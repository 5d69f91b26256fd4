// Sheets follow their content as it changes: text reads whole, nothing hidden leaves a gap, and
// the buttons keep their width.

#include "ui/Commands/BranchSheetTestSupport.h"

#include "Commands/Branch/CreateBranchWindowController.h"
#include "Commands/Branch/RenameLocalBranchWindowController.h"
#include "Commands/Branch/Merge/RebaseController.h"
#include "Commands/Lfs/GitLfsTransferController.h"
#include "Commands/Remote/Push/AddCustomRefspecController.h"
#include "Commands/Submodule/AddSubmoduleController.h"
#include "Commands/Tag/CreateTagController.h"
#include "Commands/Worktree/RemoveWorktreeController.h"
#include "Credentials/AskPassController.h"
#include "RepositoryTab/RepositoryController.h"
#include "Widgets/AutoComplete/AutoCompleteTextField.h"
#include "Widgets/AutoComplete/AutoCompleteWindowController.h"
#include "ui/CheckBoxClick.h"
#include "ui/OutOfSight.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

namespace krel::test {
namespace {

// Builds sheets over small test repositories, shows each on a repository tab, and compares sizes,
// positions and label geometry before and after something in the sheet changes. A test first needs
// its commits, branches and tags in place, then an open tab kept in `tab`, and then a sheet
// created with `new`. From there `shown` exposes it, `settledHeight` or a stored width gives the
// baseline, and `close` ends it. Layout work is partly deferred by Qt, so readings are polled with
// `waitFor` or taken after posted events are delivered.
class SheetSizeTest : public BranchSheetTest {
protected:
    // Every line of the label inside it.
    static bool readsWhole(const QLabel* label)
    {
        // A hidden label can keep old geometry, so visibility is checked before the height is
        // trusted. The needed height is asked for at the label's current width: the same text
        // wraps to more lines in a narrower label.
        return label->isVisible() && label->height() >= label->heightForWidth(label->width());
    }
    // Opens the repository in a tab, which the sheets are then shown on.
    bool showTab(TestRepo& repo)
    {
        RepositoryController* controller = openTab(repo);
        // A null controller leaves `tab` null, which converts to false, so callers can stop with
        // ASSERT_TRUE before showing a sheet on nothing.
        tab = controller ? tabOf(controller) : nullptr;
        return tab;
    }
    static bool shown(KrelSheetController* sheet, QWidget* on)
    {
        sheet->showSheet(on);
        return QTest::qWaitForWindowExposed(sheet);
    }
    static void close(KrelSheetController* sheet)
    {
        // The sheet is expected to delete itself after being cancelled, and the QPointer turns
        // null when that happens. Waiting for it keeps one sheet from lingering into the next
        // step, and it means callers must not touch the pointer afterwards.
        QPointer<KrelSheetController> open(sheet);
        sheet->cancelSheet();
        EXPECT_TRUE(waitFor([&] { return !open; }));
    }
    // The sheet's height once its layout has settled.
    static int settledHeight(KrelSheetController* sheet)
    {
        // No widget has height -1, so the first poll cannot match and at least two readings are
        // needed. Heights of 200, 240, 240 end the wait at the third poll and give 240. If the
        // wait runs out, the last reading is returned.
        int last = -1;
        waitFor([&] {
            const int now = sheet->height();
            const bool same = now == last;
            last = now;
            return same;
        });
        return last;
    }
};

TEST_F(SheetSizeTest, RowsAndMessagesThatComeAndGoLeaveTheSheetAsItWas)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.tag("v1");
    // Written after the commit and left uncommitted, so the working copy is already dirty when the
    // inputs are gathered.
    repo.write("a.txt", "local\n");
    ASSERT_TRUE(showTab(repo));
    const auto inputs = inputsOf(repo, true);

    const auto mainBranch = localBranchOf(inputs.repositoryReferences, "main");
    auto* branch = new CreateBranchWindowController(inputs, std::shared_ptr<const GitPoint>(mainBranch), mainBranch->sha());
    // Unticked before the sheet is shown, so the first height is measured without what ticking the
    // box adds.
    branch->checkoutCheckbox->setChecked(false);
    ASSERT_TRUE(shown(branch, tab));
    const int unticked = settledHeight(branch);
    clickCheckBox(branch->checkoutCheckbox);
    ASSERT_TRUE(branch->checkoutCheckbox->isChecked());
    EXPECT_GT(settledHeight(branch), unticked);
    clickCheckBox(branch->checkoutCheckbox);
    // Polls for the exact earlier height instead of calling `settledHeight`, which could accept
    // two equal readings taken before the layout starts to shrink.
    EXPECT_TRUE(waitFor([&] { return branch->height() == unticked; })) << branch->height() << " != " << unticked;
    close(branch);

    const auto references = referencesOf(*moduleOf(repo));
    auto* tag = new CreateTagController(moduleOf(repo), references.tags(), remotesOf(repo), localBranchOf(references, "main"));
    ASSERT_TRUE(shown(tag, tab));
    const int before = settledHeight(tag);
    const QSize submit = tag->submitButton->size();
    const QSize cancel = tag->cancelButton->size();
    tag->tagNameTextField->setFocus();
    // `v1` is already a tag, so the finished entry is a duplicate and brings up the status label.
    QTest::keyClicks(tag->tagNameTextField, "v1");
    ASSERT_TRUE(waitFor([&] { return tag->statusLabel->isVisible(); }));
    EXPECT_TRUE(waitFor([&] { return readsWhole(tag->statusLabel); }));
    EXPECT_EQ(tag->submitButton->size(), submit);
    EXPECT_EQ(tag->cancelButton->size(), cancel);
    // Typed on at the cursor, this makes the entry `v1.1`, which no tag has, so the message goes
    // away again.
    QTest::keyClicks(tag->tagNameTextField, ".1");
    ASSERT_TRUE(waitFor([&] { return tag->statusLabel->isHidden(); }));
    EXPECT_EQ(settledHeight(tag), before);
    EXPECT_EQ(tag->submitButton->size(), submit);
    close(tag);
}

TEST_F(SheetSizeTest, WarningsQuestionsAndNotesReadWhole)
{
    TestRepo repo;
    repo.commit("base", {{"f.txt", "a\n"}});
    repo.branch("side");
    // `main` and `side` each rewrite the only line of `f.txt` from the same base commit, so
    // replaying one on the other must conflict.
    repo.commit("main change", {{"f.txt", "main\n"}});
    repo.checkout("side");
    repo.commit("side change", {{"f.txt", "side\n"}});
    repo.checkout("main");
    // Opened here without `showTab` because the test also needs the controller, whose document is
    // handed to the rebase sheet.
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    tab = tabOf(controller);
    const auto references = referencesOf(*controller->document()->gitModule());

    auto* rebase = new RebaseController(controller->document(), localBranchOf(references, "side"), localBranchOf(references, "main"),
                                        {}, false);
    // The spy is attached before the sheet is shown, so a signal emitted during showing is still
    // counted. The text is read only after it has arrived.
    QSignalSpy loaded(rebase, &RebaseController::loaded);
    ASSERT_TRUE(shown(rebase, tab));
    ASSERT_TRUE(waitFor([&] { return loaded.count() == 1; }));
    EXPECT_EQ(rebase->statusLabel->text(), "Rebase will cause conflicts");
    // Beside the buttons in a line or two, not a word a line.
    EXPECT_TRUE(waitFor([&] { return readsWhole(rebase->statusLabel); }));
    // The extra 4 pixels allow for small margins. With a line spacing of 17 the limit is 38, so
    // two lines of 34 pass and three lines of 51 fail.
    EXPECT_LE(rebase->statusLabel->height(), 2 * rebase->statusLabel->fontMetrics().lineSpacing() + 4);
    close(rebase);

    // The path comes to 155 characters (23 + 5 × 26 + 2) without a space, which makes the
    // description hard to wrap. Nothing creates this folder; the sheet is simply handed the path.
    const QString deepFolder = QString("/home/someone/projects/") + QString("a-rather-long-folder-name/").repeated(5) + "wt";
    auto* remove = new RemoveWorktreeController(moduleOf(repo), {deepFolder, "refs/heads/side", false, false});
    ASSERT_TRUE(shown(remove, tab));
    EXPECT_TRUE(waitFor([&] { return readsWhole(remove->sheetDescription); }))
        << remove->sheetDescription->height() << " < " << remove->sheetDescription->heightForWidth(remove->sheetDescription->width());
    close(remove);

    auto* askPass = new AskPassController({"Enter passphrase for key '/home/someone/.ssh/id_ed25519': "});
    ASSERT_TRUE(shown(askPass, tab));
    // Set once the sheet is already on screen, so the layout has to make room for the warning
    // without squeezing the prompt, which is why both labels are checked.
    askPass->setStatus(SheetStatus::warning,
                       QStringLiteral("The passphrase stored in the keyring did not open the key: it is forgotten."));
    EXPECT_TRUE(waitFor([&] { return readsWhole(askPass->statusLabel) && readsWhole(askPass->informativeLabel); }));
    close(askPass);
}

// A message naming a long name, shown beside the buttons, wraps or is cut within the sheet's width
// with the whole of it in reach: the sheet and its buttons stay as they were, then and once the
// name typed is right again.
TEST_F(SheetSizeTest, AMessageLeavesTheSheetsWidthAlone)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    // 206 characters, used for a branch and a tag alike. Git keeps the two in separate namespaces,
    // so both can exist, and the same entry is a duplicate in either sheet.
    const std::string existing = "topic/" + std::string(200, 'x');
    repo.branch(existing);
    repo.tag(existing);
    ASSERT_TRUE(showTab(repo));
    const auto references = referencesOf(*moduleOf(repo));
    struct Case {
        KrelSheetController* sheet;
        QLineEdit* field;
    };
    auto* rename = new RenameLocalBranchWindowController(moduleOf(repo), references, localBranchOf(references, "main"));
    auto* tag = new CreateTagController(moduleOf(repo), references.tags(), remotesOf(repo), localBranchOf(references, "main"));
    for (const Case& c : {Case{rename, rename->newBranchNameTextField}, Case{tag, tag->tagNameTextField}}) {
        SCOPED_TRACE(c.sheet->metaObject()->className());
        ASSERT_TRUE(shown(c.sheet, tab));
        const int opened = c.sheet->width();
        c.field->setFocus();
        // Selecting everything makes the typing replace whatever the field already holds instead
        // of adding to it.
        c.field->selectAll();
        QTest::keyClicks(c.field, QString::fromStdString(existing));
        const int submitAt = c.sheet->submitButton->mapTo(c.sheet, QPoint()).x();
        ASSERT_TRUE(waitFor([&] { return c.sheet->statusLabel->isVisible(); }));
        EXPECT_TRUE(c.sheet->statusLabel->text().contains(QString::fromStdString(existing)));
        // Qt posts layout requests to the event queue. Delivering them first makes the width and
        // button position reflect the message rather than the geometry from before it.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(c.sheet->width(), opened);
        EXPECT_EQ(c.sheet->submitButton->mapTo(c.sheet, QPoint()).x(), submitAt);
        // An empty list joins to an empty string, and comparing strings makes a failure print the
        // texts concerned.
        EXPECT_EQ(cutTexts(c.sheet).join(u", ").toStdString(), "");
        c.field->selectAll();
        QTest::keyClicks(c.field, "fine");
        // Both conditions sit in one wait because the label may hide before the sheet's layout has
        // caught up.
        EXPECT_TRUE(waitFor([&] { return c.sheet->statusLabel->isHidden() && c.sheet->width() == opened; }))
            << c.sheet->width() << " != " << opened;
        close(c.sheet);
    }
}

// A long entry, and the hint or problem that names it, leave the sheet's width and its buttons'
// places alone while typed and after: what does not fit wraps or is cut with the whole of it in reach.
TEST_F(SheetSizeTest, ALongEntryLeavesTheSheetsWidthAlone)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    ASSERT_TRUE(showTab(repo));
    // 300 characters in all: 5 + 144 + 1 + 150.
    const QString longName = "long/" + QString(144, u'a') + "/" + QString(150, u'b');
    auto* target = new AddCustomRefspecController(QStringLiteral("origin"), QStringLiteral("main"), {});
    auto* submodule = new AddSubmoduleController(moduleOf(repo), {});
    struct Case {
        KrelSheetController* sheet;
        QLineEdit* field;
        QString typed;
    };
    // Git refuses a branch name ending in `.lock`, so the first entry is invalid as well as long,
    // while the folder path is typed without that ending.
    for (const Case& c : {Case{target, target->branchNameTextField, longName + ".lock"},
                          Case{submodule, submodule->folderPathTextField, longName}}) {
        SCOPED_TRACE(c.sheet->metaObject()->className());
        ASSERT_TRUE(shown(c.sheet, tab));
        const int opened = c.sheet->width();
        // The button's left edge in the sheet's own coordinates, so moving the window does not
        // affect it. It is taken before typing, as the place the button must keep.
        const int submitAt = c.sheet->submitButton->mapTo(c.sheet, QPoint()).x();
        c.field->setFocus();
        c.field->selectAll();
        QTest::keyClicks(c.field, c.typed);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(c.sheet->width(), opened);
        EXPECT_EQ(c.sheet->submitButton->mapTo(c.sheet, QPoint()).x(), submitAt);
        EXPECT_TRUE(waitFor([&] { return cutTexts(c.sheet).isEmpty(); })) << cutTexts(c.sheet).join(u", ").toStdString();
        c.field->selectAll();
        QTest::keyClicks(c.field, "fine");
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(c.sheet->width(), opened);
        close(c.sheet);
    }
}

// The application icon beside a single row of fields is whole, not cut at the row's height.
TEST_F(SheetSizeTest, TheIconOfAOneRowSheetIsWhole)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    ASSERT_TRUE(showTab(repo));
    // The element type is spelled out because the sheets are of different classes and a plain
    // braced list would not deduce a common base pointer. All are built before the first is shown,
    // and the transfer sheets need the open tab for their host.
    for (KrelSheetController* sheet : std::initializer_list<KrelSheetController*>{
             new AddCustomRefspecController(QStringLiteral("origin"), QStringLiteral("main"), {}),
             new GitLfsTransferController(GitLfsTransferController::Kind::pull, CommandSupport::hostOf(tab->repositoryController())),
             new GitLfsTransferController(GitLfsTransferController::Kind::fetch, CommandSupport::hostOf(tab->repositoryController()))}) {
        const std::string name = sheet->metaObject()->className();
        ASSERT_TRUE(shown(sheet, tab)) << name;
        // Polled because the layout may still be settling after exposure. On failure the list is
        // computed again for the message.
        EXPECT_TRUE(waitFor([&] { return outOfSight(sheet).isEmpty(); }))
            << name << ": " << outOfSight(sheet).join(u", ").toStdString();
        close(sheet);
    }
}

} // namespace
} // namespace krel::test
