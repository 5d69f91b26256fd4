/*
 * Drives the two diff panes with results that git really produced and checks the subview, header
 * and context menu each ends up with. A repository is left in the middle of a conflicting merge,
 * one of its files is diffed, and the result is handed to a pane through show(). The repository is
 * built once and shared, so a test must leave it as it found it. Images and archives load in a job
 * after show() returns, so those checks first wait for the subview, while text and placeholders
 * are there at once.
 */
#include "Diff/File/CommitFileDiffView.h"
#include "Diff/File/FileMergeView.h"

#include "Diff/Image/BinaryContentView.h"
#include "Diff/Image/BinaryDiffView.h"
#include "Diff/Text/DiffTextView.h"
#include "Git/Content/ImageContent.h"
#include "Git/Diff/UnmergedDiffContent.h"
#include "Jobs/Job.h"
#include "Widgets/Views/FallbackView.h"
#include "ui/Diff/File/FileDiffFixture.h"
#include "support/TestWaitsHere.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

namespace {

// A merge stopped on a conflicted image, a conflicted binary file and a conflicted text, with an
// untracked file beside them.
struct ConflictFixture {
    TestRepo repo;
    GitModulePtr module;

    ConflictFixture()
    {
        // The pane's base class takes its module from this fixture, so this runs before the first
        // widget of a pane is made.
        uiApplication();
        repo.commit("base", {{"image.png", FileDiffFixture::png(Qt::red)},
                             {"archive.zip", FileDiffFixture::zip('a')},
                             {"notes.txt", "base\n"}});
        // The branch starts at "base", so both sides change the same three files from one common
        // ancestor and each of them conflicts.
        repo.branch("other");
        repo.commit("ours", {{"image.png", FileDiffFixture::png(Qt::green)},
                             {"archive.zip", FileDiffFixture::zip('b')},
                             {"notes.txt", "ours\n"}});
        repo.checkout("other");
        repo.commit("theirs", {{"image.png", FileDiffFixture::png(Qt::blue)},
                               {"archive.zip", FileDiffFixture::zip('c')},
                               {"notes.txt", "theirs\n"}});
        repo.checkout("main");
        // git merge exits with a failure status when it stops on conflicts. That is the state
        // wanted here, so it goes through tryGit.
        repo.tryGit({"merge", "-q", "other"});
        repo.write("new.txt", "untracked\n");
        module = GitModule::locate(QString::fromStdString(repo.path()));
    }
    // Built on the first call and kept until the program ends, so the git commands run once for
    // all tests.
    static ConflictFixture& shared()
    {
        static ConflictFixture fixture;
        return fixture;
    }
    FileDiffView::Result conflict(const QString& path) const
    {
        // The file is described by hand, not looked up in a status: both of its statuses are
        // unmerged.
        return testWaitsFor([&] { return git::workingDirectory::fileDiff(
            module, ChangedFile(std::nullopt, path, ChangedFile::Status::unmerged, ChangedFile::Status::unmerged, false),
            nullptr, 3, false, false, false, false); });
    }
};

// The pane type is a parameter so that both kinds of diff view can be opened on the same stopped
// merge.
template <class Pane>
struct ConflictPane : DiffPaneWindow<Pane> {
    ConflictFixture& fixture = ConflictFixture::shared();
    // Base classes are constructed before members, so `fixture` is not bound yet and shared() has
    // to be called again here.
    ConflictPane()
        : DiffPaneWindow<Pane>(ConflictFixture::shared().module)
    {
    }
};

} // namespace

TEST(FileMergeView, conflictedImageShowsBothSidesWithoutTitlesUnderAnImageHeader)
{
    ConflictPane<FileMergeView> pane;
    pane.view->setGitModule(pane.fixture.module);
    pane.show(pane.fixture.conflict("image.png"));
    // Looked at before any waiting, while the load that show() started is still the active job.
    ASSERT_TRUE(pane.view->activeRefreshJob());
    EXPECT_EQ(pane.view->activeRefreshJob()->name(), "Loading binary data for image.png");
    auto* binary = pane.template waitForSubView<BinaryDiffView>();
    ASSERT_TRUE(binary);
    EXPECT_EQ(pane.view->shownHeaderHeight(), 19);
    EXPECT_EQ(pane.view->headerController()->mode(), FileViewHeaderMode::image);
    for (auto side : {BinaryDiffView::oldSide, BinaryDiffView::newSide}) {
        ASSERT_TRUE(binary->content(side));
        EXPECT_EQ(binary->contentView(side)->statusLabel()->text(), "");
    }
}

TEST(FileMergeView, conflictedBinaryShowsSizesWithoutHeaderAndTextLeavesThePane)
{
    ConflictPane<FileMergeView> pane;
    pane.view->setGitModule(pane.fixture.module);
    pane.show(pane.fixture.conflict("archive.zip"));
    auto* binary = pane.template waitForSubView<BinaryDiffView>();
    ASSERT_TRUE(binary);
    EXPECT_EQ(pane.view->shownHeaderHeight(), 0);
    // The new side is the branch being merged in: the size expected is that of zip('c'), committed
    // as "theirs".
    EXPECT_EQ(std::dynamic_pointer_cast<const BinaryContent>(binary->content(BinaryDiffView::newSide))->size(),
              qint64(FileDiffFixture::zip('c').size()));

    // The type is asserted first, so that the unchanged subview below is known to follow from a
    // text conflict and not from a failed diff.
    const auto text = pane.fixture.conflict("notes.txt");
    ASSERT_TRUE(text.ok());
    ASSERT_EQ(std::dynamic_pointer_cast<const UnmergedDiffContent>(text.value())->fileType(),
              UnmergedDiffContent::ContentType::text);
    pane.show(text);
    // The same object as before: a text conflict neither replaces nor removes the binary view.
    EXPECT_EQ(pane.view->subView(), binary);
}

TEST(FileMergeView, showsNothingWithoutRepositoryAndCancelsTheLoadOfTheConflictBefore)
{
    ConflictPane<FileMergeView> pane;
    // setGitModule has not been called on this view yet, and an error result leaves it without a
    // subview.
    pane.show(krel::ResultError::gitUnknownError({}, "fatal", 128));
    EXPECT_EQ(pane.view->subView(), nullptr);

    pane.view->setGitModule(pane.fixture.module);
    pane.show(pane.fixture.conflict("image.png"));
    // Held here so that its monitor can still be asked after the pane has moved on to the next
    // load.
    const auto job = pane.view->activeRefreshJob();
    ASSERT_TRUE(job);
    pane.show(pane.fixture.conflict("archive.zip"));
    EXPECT_TRUE(job->monitor()->isCanceled());
    auto* binary = pane.template waitForSubView<BinaryDiffView>();
    ASSERT_TRUE(binary);
    // Gives a late answer for the image every chance to arrive. Without this wait the two checks
    // below could pass merely by being early.
    ASSERT_TRUE(waitFor([&] { return pane.tab.idle(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(pane.view->shownHeaderHeight(), 0) << "the image's answer never arrives";
    EXPECT_FALSE(std::dynamic_pointer_cast<const ImageContent>(binary->content(BinaryDiffView::newSide)));
}

namespace {

// Asks the text view for its context menu without opening one, and lists the titles without
// separators. The list is empty when the pane shows no text or no menu was built.
QStringList commitMenuTitles(CommitFileDiffView* view)
{
    auto* text = qobject_cast<TextDiffView*>(view->subView());
    if (!text)
        return {};
    auto* codeView = text->child()->widget()->findChild<DiffTextView*>();
    std::unique_ptr<QMenu> menu;
    // The receiver puts the menu into the pointer it is given, so it has to be filled by the time
    // emit returns.
    emit codeView->contextMenuRequested(&menu);
    if (!menu)
        return {};
    QStringList titles;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            titles << action->text();
    return titles;
}

} // namespace

TEST(CommitFileDiffView, rendersWhereTheChangeIsAndOffersItsStagingItems)
{
    ConflictPane<CommitFileDiffView> pane;
    const ChangedFile untracked(std::nullopt, "new.txt", ChangedFile::Status::untracked,
                                ChangedFile::Status::untracked, false);
    pane.show(testWaitsFor([&] {
        return git::workingDirectory::fileDiff(pane.fixture.module, untracked, nullptr, 3,
                                               false, false, false, false);
    }));
    auto* text = qobject_cast<TextDiffView*>(pane.view->subView());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->target(), TextDiffView::Target::commit);
    // An untracked file exists only in the working directory, so its change counts as unstaged and
    // can be staged or discarded.
    EXPECT_EQ(text->child()->location(), VisualDiff::Location::unstaged);
    EXPECT_EQ(commitMenuTitles(pane.view),
              QStringList({"Stage", "Discard Changes…", "History for Selected Lines", "Copy", "Copy as Patch"}));

    // A committed change reads as staged.
    FileDiffFixture& committed = FileDiffFixture::shared();
    // The next diff comes from another repository, so the view lets go of the first controller
    // before it gets that repository's own.
    pane.view->setRepositoryController(nullptr);
    FileDiffController other{committed.module};
    pane.view->setRepositoryController(other.controller.get());
    pane.show(committed.revisionDiff("app.min.js"));
    auto* placeholder = qobject_cast<FallbackView*>(pane.view->subView());
    ASSERT_TRUE(placeholder);
    // The click replaces the placeholder with the text diff at once, so the subview is fetched
    // again below.
    placeholder->button()->click();
    text = qobject_cast<TextDiffView*>(pane.view->subView());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->child()->location(), VisualDiff::Location::staged);
    EXPECT_EQ(commitMenuTitles(pane.view),
              QStringList({"Unstage", "History for Selected Lines", "Copy", "Copy as Patch"}));
}

TEST(CommitFileDiffView, conflictsNameTheFileUnlessResolved)
{
    ConflictPane<CommitFileDiffView> pane;
    pane.tab.controller->document()->setRepositoryStatus(std::make_shared<RepositoryStatus>());
    const ChangedFile file(std::nullopt, "notes.txt", ChangedFile::Status::unmerged, ChangedFile::Status::unmerged,
                           false);
    // Builds the result from given text, so both states of the conflict can be tried without
    // touching the shared merge.
    const auto show = [&](const QString& text) {
        pane.show(FileDiffView::Result(std::make_shared<UnmergedDiffContent>(
            file, pane.fixture.module, text, UnmergedDiffContent::ContentType::text)));
    };
    show("diff --cc notes.txt\n<<<<<<< ours\n");
    ASSERT_TRUE(qobject_cast<FallbackView*>(pane.view->subView()));
    EXPECT_EQ(pane.view->shownHeaderHeight(), 19);
    EXPECT_EQ(pane.view->headerController()->mode(), FileViewHeaderMode::none);
    // File and status are the same as before; only the conflict marker line is gone, and with it
    // the header.
    show("diff --cc notes.txt\n resolved\n");
    EXPECT_EQ(pane.view->shownHeaderHeight(), 0);
}

TEST(CommitFileDiffView, aLoadErrorShowsTheErrorPlaceholder)
{
    ConflictPane<CommitFileDiffView> pane;
    pane.show(krel::ResultError::gitUnknownError({}, "fatal: bad index", 128));
    auto* placeholder = qobject_cast<FallbackView*>(pane.view->subView());
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->titleLabel()->text(), "Error");
    // indexOf gives -1 when the text is absent, so git's message may stand anywhere in the
    // subtitle.
    EXPECT_NE(placeholder->subtitleLabel()->text().indexOf("bad index"), -1);
}
