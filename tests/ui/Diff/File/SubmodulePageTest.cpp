// A changed submodule shows its page wherever a diff is shown, whether its folder, the git
// directory git keeps for it, both or neither are still there; never git's "Subproject commit"
// text.

#include "ui/History/HistoryTestSupport.h"
#include "ui/GivenServices.h"
#include "ui/RevisionDetails/DetailsShown.h"

#include "Commands/CommandSupport.h"
#include "Commands/History/FileHistory.h"
#include "CommitView/CommitController.h"
#include "CommitView/FileLists/ChangedFileOutlineView.h"
#include "CommitView/FileLists/FileListView.h"
#include "CommitView/FileLists/FileListViewItem.h"
#include "CommitView/FileLists/StageFileViewController.h"
#include "Diff/File/CommitFileDiffView.h"
#include "Diff/File/SubmoduleDiffView.h"
#include "Diff/Text/DiffTextView.h"
#include "History/HistoryDiffView.h"
#include "History/HistoryListModel.h"
#include "History/HistoryWindow.h"
#include "RevisionDetails/Changes/RevisionChangesTabController.h"
#include "RevisionList/RevisionsHeaderController.h"
#include "Widgets/Labels/RoundedBackgroundLabel.h"
#include "Widgets/TextViews/AttributedTextLine.h"
#include "Widgets/Views/FallbackView.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"
#include "support/SubmoduledRepo.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTreeView>

#include <filesystem>
#include <functional>

namespace krel::test {
namespace {

// Where a case looks for the page; shownPage has one branch for each value.
enum class Place { stagedInCommitView, revisionDetails, history };

// One row of the table below: prepare changes the repository, the commit it returns is opened at
// `place`, and the three texts are compared with the page.
struct PageCase {
    const char* name;
    Place place;
    // Changes the fixture's superproject; answers the commit to show, none for the commit view.
    std::function<std::string(SubmoduledRepo&)> prepare;
    const char* title;
    // The recorded commits as git names them: the tree before and after the change.
    const char* before;
    // Compared as it stands, whereas "id" in `before` is replaced by a short id read from the
    // repository.
    const char* after;
};

// googletest finds this by argument type and prints the case's name; without it a failure would
// dump the bytes of the struct.
void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }

// git rm stages the removal, deletes the folder and drops the entry in .gitmodules, but leaves the
// git directory under .git/modules. A page can therefore still read the submodule's commits
// afterwards.
std::string dropLib(SubmoduledRepo& f)
{
    f.repo.git({"rm", "-q", "lib"});
    return f.repo.commit("drop lib");
}

// A side's commit: its subject when the page could read it, else its short id; git's words for
// no commit.
QString shownSide(const AttributedTextLine* subject, const RoundedBackgroundLabel* placeholder)
{
    // isHidden reads the label's own flag, so the answer does not depend on whether its parents
    // are on screen.
    return placeholder->isHidden() ? subject->text() : placeholder->text();
}

// Runs each case through the real windows: SetUp fixes the preferences, shownPage goes to the
// case's place, clickRow picks "lib" there and pageIn waits for the page. A step that fails gives
// null or false, which ends the test at its first assertion on the page.
class SubmodulePageTest : public HistoryWindowTest, public testing::WithParamInterface<PageCase> {
protected:
    void SetUp() override
    {
        HistoryWindowTest::SetUp();
        giveTabsCommitView();
        // The details start on this tab whatever was stored before; shownPage then clicks its way
        // to the changes.
        UserDefaults::standard().set(PreferenceKey::revisionDetailsActiveTab, 0);
        // clickRow searches only the top-level rows, so files must not be nested under folders as
        // in a tree.
        UserDefaults::standard().set(PreferenceKey::fileListLayout, std::optional<QString>("list"));
    }

    // Clicks the row of `path`, as the user picks it, once the list shows it.
    static bool clickRow(ChangedFileOutlineView* list, const QString& path)
    {
        QModelIndex row;
        // The list fills some time after its view opens, so each poll walks the model afresh and
        // `row` stays invalid until the path turns up.
        const bool listed = waitFor([&] {
            for (int i = 0; i < list->model()->rowCount(); ++i) {
                const QModelIndex index = list->model()->index(i, 0);
                const auto* item = static_cast<const FileListViewItem*>(index.internalPointer());
                if (item && !item->isDirectory() && item->path() == path)
                    row = index;
            }
            return row.isValid();
        });
        if (!listed) {
            // Recorded with ADD_FAILURE because the ASSERT macros return void and cannot be used
            // in a function that returns a value.
            ADD_FAILURE() << "no row for " << path.toStdString() << " among " << list->model()->rowCount();
            return false;
        }
        // The click goes to a position in the viewport, so the row must be scrolled into it before
        // its rectangle is read.
        list->scrollTo(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
        return true;
    }

    // Waits for the page and, if it never comes, reports what the pane shows in its place, so that
    // a failure tells text from a placeholder.
    static SubmoduleDiffView* pageIn(QWidget* pane)
    {
        SubmoduleDiffView* page = nullptr;
        const bool shown = waitFor([&] {
            page = pane->findChild<SubmoduleDiffView*>();
            // Finding the widget is not enough: it may still be hidden or have no content yet.
            return page && page->isVisible() && page->content();
        });
        if (shown)
            return page;
        for (const DiffTextView* text : pane->findChildren<DiffTextView*>())
            if (text->isVisible())
                ADD_FAILURE() << "shown as text: " << text->text().toStdString();
        for (const FallbackView* placeholder : pane->findChildren<FallbackView*>())
            if (placeholder->isVisible())
                ADD_FAILURE() << "shown as a placeholder: " << placeholder->subtitleLabel()->text().toStdString();
        return nullptr;
    }

    // The page shown for the submodule "lib" where the case looks at it.
    SubmoduleDiffView* shownPage(SubmoduledRepo& fixture, const PageCase& c, const std::string& commit)
    {
        RepositoryController* controller = openTab(fixture.repo);
        if (!controller)
            return nullptr;
        controller->window()->show();
        // Rows are clicked by their position on screen, so the window has to be exposed first.
        if (!QTest::qWaitForWindowExposed(controller->window()))
            return nullptr;
        switch (c.place) {
        case Place::stagedInCommitView: {
            controller->showCommitView(false);
            auto* view = qobject_cast<CommitController*>(controller->commitView());
            // git rm has already staged the removal, so "lib" is looked for in the staged list.
            FileListView* staged = view ? view->stageFileViewController()->stagedFileListView() : nullptr;
            if (!staged || !clickRow(staged->fileListController().outlineView(), "lib"))
                return nullptr;
            return pageIn(view->commitDiffView());
        }
        case Place::revisionDetails: {
            auto* details = controller->commitDetailsContainer()->findChild<RevisionDetailsController*>();
            if (!details)
                return nullptr;
            controller->selectRevision(*Sha::fromString(QString::fromStdString(commit)));
            QTest::mouseClick(details->tabButton(RevisionDetailsController::changesTab), Qt::LeftButton);
            // Without this wait the row could be picked from the list of whichever commit was
            // shown before.
            if (!waitForDetails(details, commit)) {
                ADD_FAILURE() << "the details do not show " << commit;
                return nullptr;
            }
            RevisionChangesTabController* tab = details->changesTabController();
            if (!clickRow(tab->fileListView()->fileListController().outlineView(), "lib"))
                return nullptr;
            return pageIn(tab->fileDiffView());
        }
        case Place::history: {
            FileHistory::execute(CommandSupport::hostOf(controller), {FileHistoryMode::File{QStringLiteral("lib")}});
            auto* window = lastWindow<HistoryWindow>();
            if (!window || !waitFor([window] { return window->isLoaded(); }))
                return nullptr;
            // The newest row is the commit to show.
            const QModelIndex newest = window->list()->model()->index(0, 0);
            // The first row is clicked unseen, so it must be the prepared commit. A history case
            // therefore has to return the newest commit that touched "lib".
            if (window->model().items().front()->sha().hexString().toStdString() != commit)
                return nullptr;
            QTest::mouseClick(window->list()->viewport(), Qt::LeftButton, {}, window->list()->visualRect(newest).center());
            return pageIn(window->diffView());
        }
        }
        return nullptr;
    }
};

TEST_P(SubmodulePageTest, showsTheSubmodulesChangeWhereverItsRepositoryIsKept)
{
    const PageCase& c = GetParam();
    SubmoduledRepo fixture("lib");
    // Runs before shownPage opens the tab, so the tab meets the repository in its final state.
    const std::string commit = c.prepare(fixture);
    SubmoduleDiffView* page = shownPage(fixture, c, commit);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleLabel()->text(), c.title);
    const RevisionsHeaderController* header = page->headerController();
    QString before = c.before;
    if (before == "id") {
        // A commit the page cannot read is named by the id git records.
        const std::string old = c.place == Place::stagedInCommitView ? "HEAD" : commit + "~1";
        // "<commit>~1:lib" names the submodule commit recorded in the parent's tree, and its first
        // seven digits are the short id. A staged deletion is not committed yet, so there HEAD
        // itself still holds the old entry.
        before = QString::fromStdString(fixture.repo.git({"rev-parse", old + ":lib"}).substr(0, 7));
    }
    EXPECT_EQ(shownSide(header->revisionHeaderTextView(), header->revisionCustomLabel()), before);
    EXPECT_EQ(shownSide(header->otherRevisionHeaderTextView(), header->otherRevisionCustomLabel()), c.after);
    // The title stays on the commits it names, also with no list between them to take the room.
    page->layout()->activate();
    const QLabel* title = page->titleLabel();
    // The title must not be stretched, and the gap below it must be less than one title height.
    // With a hint of 20 and a title from y 10 to 29, the header may start at 48 but not at 49.
    EXPECT_LE(title->height(), title->sizeHint().height());
    EXPECT_LT(header->y() - title->geometry().bottom(), title->sizeHint().height());
    // The superproject no longer lists a submodule there to open or update.
    EXPECT_TRUE(page->openSubmoduleButton()->isHidden());
    EXPECT_TRUE(page->updateSubmoduleButton()->isHidden());
}

INSTANTIATE_TEST_SUITE_P(
    AfterTheFolderWent, SubmodulePageTest,
    testing::Values(
        PageCase{"deletionStagedWithGitRm", Place::stagedInCommitView,
                 [](SubmoduledRepo& f) {
                     // Left uncommitted, so there is no commit to name and the empty string is
                     // returned.
                     f.repo.git({"rm", "-q", "lib"});
                     return std::string();
                 },
                 "Submodule 'lib' deleted", "library", "(submodule deleted)"},
        PageCase{"committedDeletion", Place::revisionDetails, dropLib, "Submodule 'lib' deleted", "library",
                 "(submodule deleted)"},
        PageCase{"committedDeletionInTheHistory", Place::history, dropLib, "Submodule 'lib' deleted", "library",
                 "(submodule deleted)"},
        PageCase{"committedDeletionWithoutItsGitDirectory", Place::revisionDetails,
                 [](SubmoduledRepo& f) {
                     const std::string dropped = dropLib(f);
                     // Deleted only after the commit, so git rm still works on a complete
                     // submodule. The old commit's subject can no longer be read, hence "id" as
                     // the expected text.
                     std::filesystem::remove_all(f.repo.file(".git/modules/lib"));
                     return dropped;
                 },
                 "Submodule 'lib' deleted", "id", "(submodule deleted)"},
        PageCase{"additionOnceTheFolderIsGone", Place::revisionDetails,
                 [](SubmoduledRepo& f) {
                     // Read before dropLib moves HEAD: at this point HEAD is the commit that added
                     // the submodule.
                     const std::string added = f.repo.revParse("HEAD");
                     dropLib(f);
                     return added;
                 },
                 "Submodule 'lib' added", "(new submodule)", "library"},
        PageCase{"changeOnceTheFolderIsGone", Place::revisionDetails,
                 [](SubmoduledRepo& f) {
                     f.moveSubmodule(2);
                     // Records the submodule's new commit in the superproject. The deletion comes
                     // one commit later, so the commit returned is the parent of HEAD.
                     f.repo.git({"add", "lib"});
                     const std::string moved = f.repo.commit("move lib");
                     dropLib(f);
                     return moved;
                 },
                 "Submodule 'lib' changed", "library", "moved 2"}),
    [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace krel::test
