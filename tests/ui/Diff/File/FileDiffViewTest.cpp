/*
 * Checks which view and header a file diff pane shows for each kind of content, from text and
 * images to LFS pointers, submodules, oversized files and failed loads. Diffs are loaded from the
 * shared fixture repository and handed to a pane, which is reloaded; text and placeholders can
 * appear at once, while binary data arrives through a background job that the tests wait for.
 * Reusing one pane for several contents shows whether anything of an earlier file or error is left
 * behind. The submodule tests also call the static title and count functions directly, without a
 * pane.
 */
#include "Diff/File/FileDiffView.h"

#include "Diff/Image/BinaryContentView.h"
#include "Diff/Image/BinaryDiffView.h"
#include "Diff/Text/DiffTextView.h"
#include "Diff/Text/Layouts/FileViewHeaderController.h"
#include "Diff/Text/Layouts/TextDiffView.h"
#include "Git/Content/ImageContent.h"
#include "Git/Content/LfsContent.h"
#include "Git/Diff/ParsedDiffContent.h"
#include "Jobs/Job.h"
#include "RevisionList/RevisionTableView.h"
#include "Widgets/Views/FallbackView.h"
#include "ui/Diff/File/FileDiffFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

namespace {

// The base class is built before the fixture member, so the constructor has to call shared()
// itself instead of using that member.
struct FileDiffPane : DiffPaneWindow<FileDiffView> {
    FileDiffFixture& fixture = FileDiffFixture::shared();
    FileDiffPane()
        : DiffPaneWindow(FileDiffFixture::shared().module)
    {
    }
    // Null whenever the pane shows something other than a placeholder, so tests assert it before
    // they use it.
    FallbackView* placeholder() const { return qobject_cast<FallbackView*>(view->subView()); }
    // Gives an empty string both when there is no placeholder and when its title is hidden. A test
    // that must tell the two apart has to ask for the placeholder as well.
    QString shownTitle() const
    {
        return placeholder() && !placeholder()->titleLabel()->isHidden() ? placeholder()->titleLabel()->text()
                                                                         : QString();
    }
};

enum class ShownAs { text, binary, submodule, placeholder };

// One case of the table below. The diff is given as a function, not as a finished result, so the
// table can be set up without running git and the repository is built when a test first needs it.
// The header mode counts only where the height is above 0, and the title only for placeholders and
// submodules.
struct DispatchRow {
    const char* name;
    std::function<FileDiffView::Result(const FileDiffFixture&)> load;
    ShownAs shownAs;
    int headerHeight;
    FileViewHeaderMode headerMode;
    const char* title; // the placeholder's title, or the submodule pane's
};

// GoogleTest finds this by argument lookup and prints the case's name. Without it a failure would
// show the raw bytes of the struct.
void PrintTo(const DispatchRow& row, std::ostream* out) { *out << row.name; }

class FileDiffDispatch : public testing::TestWithParam<DispatchRow> {};

// Both versions of a binary pane's sides as the classes the pane made of them.
template <class Kind>
bool bothSidesAre(BinaryDiffView* view)
{
    // A side without content gives a null pointer, which the cast passes on, so a missing side
    // counts as a mismatch just like one of another class.
    return dynamic_cast<const Kind*>(view->content(BinaryDiffView::oldSide).get()) &&
        dynamic_cast<const Kind*>(view->content(BinaryDiffView::newSide).get());
}

} // namespace

TEST_P(FileDiffDispatch, showsTheViewAndHeaderOfTheContentKind)
{
    const DispatchRow& row = GetParam();
    FileDiffPane pane;
    const FileDiffView::Result result = row.load(pane.fixture);
    pane.show(result);
    QWidget* shown = nullptr;
    // The wait needs the expected class at compile time, hence one branch per kind. When the pane
    // settles on a different view the result is null, and the assertion after the switch names the
    // case.
    switch (row.shownAs) {
    case ShownAs::text:
        shown = pane.waitForSubView<TextDiffView>();
        break;
    case ShownAs::binary:
        shown = pane.waitForSubView<BinaryDiffView>();
        break;
    case ShownAs::submodule:
        shown = pane.waitForSubView<SubmoduleDiffView>();
        break;
    case ShownAs::placeholder:
        shown = pane.waitForSubView<FallbackView>();
        break;
    }
    ASSERT_NE(shown, nullptr) << row.name;
    EXPECT_EQ(pane.view->shownHeaderHeight(), row.headerHeight) << row.name;
    // A header of height 0 isn't shown, so its mode is not compared.
    if (row.headerHeight > 0) {
        EXPECT_EQ(pane.view->headerController()->mode(), row.headerMode) << row.name;
    }
    if (row.shownAs == ShownAs::placeholder) {
        EXPECT_EQ(pane.shownTitle(), QString::fromUtf8(row.title)) << row.name;
    }
    // The cast is null for the other kinds, which skips the title check for them.
    if (auto* submodule = qobject_cast<SubmoduleDiffView*>(shown)) {
        EXPECT_EQ(submodule->titleLabel()->text(), QString::fromUtf8(row.title)) << row.name;
    }
}

// The size cases sit on both sides of the limit: 1048576 characters are still rendered as text,
// and one more gives the placeholder. The minified script is far smaller, about 12000 characters,
// but has them all in a single line and is held back too. A pointer file follows the kind of file
// it stands for: the SVG one gets the image header, the .bin one does not.
INSTANTIATE_TEST_SUITE_P(
    RealRepository, FileDiffDispatch,
    testing::Values(
        DispatchRow{"text", [](const FileDiffFixture& f) { return f.revisionDiff("text.txt"); }, ShownAs::text, 19,
                    FileViewHeaderMode::text, ""},
        DispatchRow{"svgAsImage", [](const FileDiffFixture& f) { return f.revisionDiff("icon.svg"); },
                    ShownAs::binary, 19, FileViewHeaderMode::image, ""},
        DispatchRow{"svgLfsPointer", [](const FileDiffFixture& f) { return f.revisionDiff("pointer.svg"); },
                    ShownAs::binary, 19, FileViewHeaderMode::image, ""},
        DispatchRow{"png", [](const FileDiffFixture& f) { return f.revisionDiff("image.png"); }, ShownAs::binary, 19,
                    FileViewHeaderMode::image, ""},
        DispatchRow{"zip", [](const FileDiffFixture& f) { return f.revisionDiff("archive.zip"); }, ShownAs::binary,
                    19, FileViewHeaderMode::none, ""},
        DispatchRow{"lfsNonImage", [](const FileDiffFixture& f) { return f.revisionDiff("data.bin"); },
                    ShownAs::binary, 19, FileViewHeaderMode::none, ""},
        DispatchRow{"cleanSubmodule",
                    [](const FileDiffFixture& f) { return f.revisionDiff("libs/vendor/engine", true); },
                    ShownAs::submodule, 19, FileViewHeaderMode::none, "Submodule 'engine' changed"},
        DispatchRow{"dirtySubmodule",
                    [](const FileDiffFixture& f) {
                        // Here the change is in the work tree, so the two statuses are the other
                        // way round from those of a committed file. The title must be the same in
                        // both cases.
                        return f.workingDirectoryDiff(ChangedFile(std::nullopt, "libs/vendor/engine",
                                                                  ChangedFile::Status::none,
                                                                  ChangedFile::Status::modified, true));
                    },
                    ShownAs::submodule, 19, FileViewHeaderMode::none, "Submodule 'engine' changed"},
        DispatchRow{"minifiedJavaScript", [](const FileDiffFixture& f) { return f.revisionDiff("app.min.js"); },
                    ShownAs::placeholder, 0, FileViewHeaderMode::none, "Large diffs are not rendered by default"},
        DispatchRow{"justOverTheSizeLimit", [](const FileDiffFixture& f) { return f.revisionDiff("over.txt"); },
                    ShownAs::placeholder, 0, FileViewHeaderMode::none, "Large diffs are not rendered by default"},
        DispatchRow{"atTheSizeLimit", [](const FileDiffFixture& f) { return f.revisionDiff("at.txt"); },
                    ShownAs::text, 19, FileViewHeaderMode::text, ""},
        DispatchRow{"largeUntracked",
                    [](const FileDiffFixture& f) {
                        // The fixture writes 6 * 1024 * 1024 bytes to this file, which is the 6 MB
                        // in the expected title.
                        return f.workingDirectoryDiff(ChangedFile(std::nullopt, "huge.log",
                                                                  ChangedFile::Status::untracked,
                                                                  ChangedFile::Status::untracked, false));
                    },
                    ShownAs::placeholder, 0, FileViewHeaderMode::none, "Changes are too large (6 MB)"}),
    [](const testing::TestParamInfo<DispatchRow>& info) { return std::string(info.param.name); });

TEST(FileDiffView, binaryKindsGetTheirContentClasses)
{
    FileDiffPane pane;
    pane.show(pane.fixture.revisionDiff("image.png"));
    auto* png = pane.waitForSubView<BinaryDiffView>();
    ASSERT_TRUE(png);
    EXPECT_TRUE(bothSidesAre<ImageContent>(png));
    pane.show(pane.fixture.revisionDiff("data.bin"));
    // The old binary view is still in place when the second load starts. The wait therefore also
    // requires that no load is running, or it could return before the new content is there.
    auto* lfs = pane.waitForSubView<BinaryDiffView>();
    ASSERT_TRUE(lfs);
    // Both contents use the same kind of view, so the pane must fill the existing one again
    // instead of building another.
    EXPECT_EQ(lfs, png) << "a pane of the same kind is kept";
    ASSERT_TRUE(bothSidesAre<LfsContent>(lfs));
    // The assertion before this makes the static cast valid. The new side's pointer says 400 and
    // the old side's 300, so swapped sides would be noticed.
    EXPECT_EQ(static_cast<const LfsContent&>(*lfs->content(BinaryDiffView::newSide)).lfsPointer().size, 400);
}

TEST(FileDiffView, loadDiffRendersALargeTextAndTheDirtySubmoduleNamesItsFile)
{
    FileDiffPane pane;
    pane.show(pane.fixture.revisionDiff("app.min.js"));
    ASSERT_TRUE(pane.placeholder());
    // The button on the placeholder asks for the diff after all, and the text view must then
    // replace the placeholder.
    pane.placeholder()->button()->click();
    auto* text = pane.waitForSubView<TextDiffView>();
    ASSERT_TRUE(text);
    // The file is one long line that was replaced, so its diff has two lines: one deleted and one
    // added.
    EXPECT_EQ(text->child()->diff()->lines.size(), 2);

    pane.show(pane.fixture.workingDirectoryDiff(ChangedFile(std::nullopt, "libs/vendor/engine",
                                                            ChangedFile::Status::none, ChangedFile::Status::modified,
                                                            true)));
    auto* submodule = pane.waitForSubView<SubmoduleDiffView>();
    ASSERT_TRUE(submodule);
    // The fixture leaves a single uncommitted edit in the submodule, to engine.c. The label gives
    // the count and the tooltip adds the file name.
    EXPECT_EQ(submodule->uncommittedChangesLabel()->text(), "1 uncommitted file");
    EXPECT_EQ(submodule->uncommittedChangesLabel()->toolTip(), "1 uncommitted file:\nengine.c");
}

TEST(FileDiffView, aFailedLoadShowsTheErrorNeverThePreviousDiff)
{
    FileDiffPane pane;
    pane.show(pane.fixture.revisionDiff("text.txt"));
    // There is no wait here, as the text view must be in place when reload returns. The error
    // below is expected just as promptly.
    ASSERT_TRUE(qobject_cast<TextDiffView*>(pane.view->subView()));

    // A result that failed.
    pane.show(krel::ResultError::gitUnknownError({}, "fatal: bad object", 128));
    ASSERT_TRUE(pane.placeholder());
    EXPECT_EQ(pane.shownTitle(), "Error");
    EXPECT_FALSE(pane.placeholder()->subtitleLabel()->isHidden());
    EXPECT_EQ(pane.view->shownHeaderHeight(), 0);

    // A load job that failed after a text diff was shown: no blob ids to read.
    pane.show(pane.fixture.revisionDiff("text.txt"));
    ASSERT_TRUE(qobject_cast<TextDiffView*>(pane.view->subView()));
    // Works on a copy of the parsed diff, so that an object id can be spoiled without touching the
    // loaded content.
    auto diff = std::make_shared<Diff>(*std::static_pointer_cast<const ParsedDiffContent>(
                                            pane.fixture.revisionDiff("image.png").value())->diff());
    // With this text in place of a blob id the load can't find the old side. The failure comes
    // while the text diff from before is still a possible leftover.
    diff->srcObject = QStringLiteral("not an id");
    pane.show(FileDiffView::Result(std::make_shared<ParsedDiffContent>(FileDiffFixture::committed("image.png"),
                                                                       pane.fixture.module, diff, false)));
    // This error is found while the content loads, so the test waits for the placeholder, unlike
    // with the failed result above.
    ASSERT_TRUE(pane.waitForSubView<FallbackView>());
    EXPECT_EQ(pane.shownTitle(), "Error");
    EXPECT_EQ(pane.placeholder()->subtitleLabel()->text(), "Can't find src/dst in binary diff");

    // Every reload starts the placeholder afresh.
    pane.view->setContent(std::nullopt);
    pane.view->reload();
    ASSERT_TRUE(pane.placeholder());
    // The title was "Error" a moment ago, so an empty one shows that the reload cleared it.
    EXPECT_EQ(pane.placeholder()->titleLabel()->text(), "");
    EXPECT_TRUE(pane.placeholder()->subtitleLabel()->isHidden());
    EXPECT_TRUE(pane.placeholder()->button()->isHidden());

    // A large-diff placeholder after an error keeps nothing of the error.
    pane.show(krel::ResultError::gitUnknownError({}, "fatal: bad object", 128));
    pane.show(pane.fixture.revisionDiff("app.min.js"));
    EXPECT_EQ(pane.shownTitle(), "Large diffs are not rendered by default");
    EXPECT_TRUE(pane.placeholder()->subtitleLabel()->isHidden());
    EXPECT_FALSE(pane.placeholder()->button()->isHidden());
}

TEST(FileDiffView, aNewFileCancelsTheLoadOfThePreviousOne)
{
    FileDiffPane pane;
    pane.show(pane.fixture.revisionDiff("image.png"));
    // Holding the job here keeps it alive after the pane has let go of it, so its monitor can
    // still be asked about the cancellation.
    const std::shared_ptr<krel::Job> job = pane.view->activeRefreshJob();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->name(), "Loading binary data for image.png");
    EXPECT_EQ(job->flags(), 0);
    pane.show(pane.fixture.revisionDiff("text.txt"));
    EXPECT_TRUE(job->monitor()->isCanceled());
    // Once the tab is idle, the pending events are processed too, so a late completion of the
    // cancelled load gets its chance to run. The text view must survive that, or the old image
    // would replace the newer file.
    ASSERT_TRUE(waitFor([&] { return pane.tab.idle(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(qobject_cast<TextDiffView*>(pane.view->subView()));
}

TEST(FileDiffView, inlineModeHidesTheHeaderAndReportsTheTextHeight)
{
    FileDiffPane pane;
    // Inline mode is set before any content is shown, so the first text view is already built for
    // it.
    pane.view->setInlineMode(true);
    std::vector<std::pair<QString, qreal>> reports;
    QObject::connect(pane.view, &FileDiffView::heightReported,
                     [&](const QString& path, qreal height) { reports.emplace_back(path, height); });
    pane.show(pane.fixture.revisionDiff("text.txt"));
    auto* text = qobject_cast<TextDiffView*>(pane.view->subView());
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->hasVerticalScroller());
    EXPECT_EQ(pane.view->shownHeaderHeight(), 0);
    // The height may be reported after reload has returned and more than once, so the test waits
    // for a first report and compares the latest one with the text's own height.
    ASSERT_TRUE(waitFor([&] { return !reports.empty(); }));
    EXPECT_EQ(reports.back().first, "text.txt");
    EXPECT_EQ(reports.back().second, *text->child()->contentHeight());
}

TEST(FileDiffView, theTextMenuCopiesTheSelectionAsAPatchAndOffersNothingWithoutRepository)
{
    FileDiffPane pane;
    pane.show(pane.fixture.revisionDiff("text.txt"));
    auto* text = qobject_cast<TextDiffView*>(pane.view->subView());
    ASSERT_TRUE(text);
    auto* codeView = text->child()->widget()->findChild<DiffTextView*>();
    ASSERT_TRUE(codeView);
    // The menu a right click asks for.
    const auto menuOf = [](CodeTextView* view) {
        std::unique_ptr<QMenu> menu;
        emit view->contextMenuRequested(&menu);
        return menu;
    };
    std::unique_ptr<QMenu> menu = menuOf(codeView);
    ASSERT_TRUE(menu);
    QStringList titles;
    // Separators are left out and disabled entries get a suffix, so one list comparison covers
    // titles, order and enabled state. Nothing is selected yet, and the history entry is expected
    // to be off.
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            titles << action->text() + (action->isEnabled() ? "" : " (off)");
    EXPECT_EQ(titles, QStringList({"History for Selected Lines (off)", "Copy", "Copy as Patch"}));

    // Emptied first, so text left from elsewhere can't satisfy the checks below.
    QGuiApplication::clipboard()->clear();
    codeView->selectAll();
    // The menu is asked for again because the first one was built before there was a selection.
    menu = menuOf(codeView);
    // The entry is picked by its place from the end, counting separators, so a change to the tail
    // of the menu shifts it. The file name and the "@@" expected below tell a patch from the bare
    // text of a plain copy.
    menu->actions()[menu->actions().size() - 2]->trigger();
    const QString patch = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(patch.contains(QStringLiteral("text.txt"))) << patch.toStdString();
    EXPECT_TRUE(patch.contains(QStringLiteral("@@"))) << patch.toStdString();

    // Without a repository the receiver still has to deliver a menu, as the result is dereferenced
    // here, but one with no entries.
    pane.view->setRepositoryController(nullptr);
    EXPECT_TRUE(menuOf(codeView)->actions().isEmpty());
}

TEST(FileDiffView, reloadWithoutContentShowsAnEmptyPlaceholder)
{
    FileDiffPane pane;
    // The pane has never been given content at this point, and reload must cope with that.
    pane.view->reload();
    ASSERT_TRUE(pane.placeholder());
    EXPECT_EQ(pane.view->shownHeaderHeight(), 0);
    EXPECT_EQ(pane.placeholder()->titleLabel()->text(), "");
}

TEST(SubmoduleDiffView, namesTheSubmoduleByTheLastComponentOfItsPath)
{
    const Sha a = *Sha::fromString(QStringView(u"0cccccc333333333333333333333333333333333"));
    const Sha b = *Sha::fromString(QStringView(u"ddddddd444444444444444444444444444444444"));
    // The rows cover a path without a folder, a trailing slash, and characters such as #, % and ?
    // that have a meaning in URLs but are plain text in a path. A missing old commit reads as
    // added, a missing new one as deleted, and two equal commits still as changed.
    const struct {
        QString path;
        std::optional<Sha> src, dst;
        QString title;
    } rows[] = {
        {"libs/vendor/engine", a, b, "Submodule 'engine' changed"},
        {"engine", a, a, "Submodule 'engine' changed"},
        {"libs/my lib#1", a, b, "Submodule 'my lib#1' changed"},
        {"libs/100%/a?b", a, b, "Submodule 'a?b' changed"},
        {"libs/vendor/engine/", a, b, "Submodule 'engine' changed"},
        {"libs/engine", std::nullopt, b, "Submodule 'engine' added"},
        {"libs/engine", a, std::nullopt, "Submodule 'engine' deleted"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SubmoduleDiffView::title(row.path, row.src, row.dst), row.title) << row.path.toStdString();
}

TEST(SubmoduleDiffView, writesBehindAndAheadCounts)
{
    // The first count is how far behind, shown with a down arrow, and the second how far ahead,
    // with an up arrow. A count of 0 is left out, so 3 and 0 give just "3↓", and two zeros give an
    // empty text.
    EXPECT_EQ(SubmoduleDiffView::behindAheadText(3, 0), QString("3") + QChar(0x2193));
    EXPECT_EQ(SubmoduleDiffView::behindAheadText(0, 2), QString("2") + QChar(0x2191));
    EXPECT_EQ(SubmoduleDiffView::behindAheadText(1, 1), QString("1") + QChar(0x2193) + "1" + QChar(0x2191));
    EXPECT_EQ(SubmoduleDiffView::behindAheadText(0, 0), "");
}

TEST(SubmoduleDiffView, marksTheTwoRecordedCommitsAndListsTheCommitsBetween)
{
    FileDiffPane pane;
    pane.show(pane.fixture.revisionDiff("libs/vendor/engine", true));
    auto* view = pane.waitForSubView<SubmoduleDiffView>();
    ASSERT_TRUE(view);
    // The fixture moves the submodule from commit A to its child B, which is one ahead and none
    // behind.
    EXPECT_EQ(view->behindAheadLabel()->text(), QString("1") + QChar(0x2191));
    // The submodule's work tree is dirty, but this diff belongs to a commit, so uncommitted files
    // must not be mentioned.
    EXPECT_TRUE(view->uncommittedChangesLabel()->isHidden());
    EXPECT_FALSE(view->openSubmoduleButton()->isHidden());
    EXPECT_TRUE(view->updateSubmoduleButton()->isHidden());
    QAbstractItemModel* model = view->tableView()->model();
    ASSERT_GE(model->rowCount(), 2);
    // The expected ids come from the engine repository itself, where B is the latest commit and A
    // its parent. They are cut to seven characters, the form the table shows.
    const QString b = q(pane.fixture.engine.revParse("HEAD")).left(7);
    const QString a = q(pane.fixture.engine.revParse("HEAD~1")).left(7);
    // The rows can exist before their texts are loaded, so the test waits for the id and reads the
    // colours afterwards.
    ASSERT_TRUE(waitFor([&] { return model->index(0, 2).data().toString() == b; }));
    const QColor added = model->index(0, 2).data(Qt::BackgroundRole).value<QColor>();
    const QColor deleted = model->index(1, 2).data(Qt::BackgroundRole).value<QColor>();
    EXPECT_EQ(model->index(1, 2).data().toString(), a);
    EXPECT_TRUE(added.isValid());
    EXPECT_TRUE(deleted.isValid());
    // Both recorded commits have a valid background, and the two must differ so that the new one
    // can be told from the old.
    EXPECT_NE(added, deleted);
}
