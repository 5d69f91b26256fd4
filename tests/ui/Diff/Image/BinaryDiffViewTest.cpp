#include "Diff/Image/BinaryContentView.h"
#include "Diff/Image/BinaryDiffView.h"
#include "Diff/Image/ByteCountText.h"
#include "Diff/Image/Views/ImageCanvas.h"
#include "Diff/Image/Views/OnionSkinImageDiffView.h"
#include "Diff/Image/Views/OverlayImageView.h"
#include "Diff/Image/Views/PreviewImageView.h"
#include "Diff/Image/Views/SwipeImageDiffView.h"
#include "Git/Content/ImageContent.h"
#include "Git/Content/LfsContent.h"
#include "Git/Diff/BinaryDiffContent.h"
#include "Git/Diff/LfsDiffContent.h"
#include "Git/Diff/UnknownBinaryDiffContent.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Sheets/ErrorWindowController.h"
#include "support/TestRepo.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"
#include "ui/PngBytes.h"
#include "ui/UiApplication.h"
#include "Jobs/WorkerPool.h"
#include "Widgets/Labels/RoundedBackgroundLabel.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace krel;

using krel::test::TempDir;
using krel::test::pngBytes;
using krel::test::solidPicture;
using krel::test::TestRepo;
using krel::test::waitFor;

namespace {

QByteArray binaryDiffPng(QSize size, QColor fill, std::optional<QPoint> mark = std::nullopt)
{
    QImage image = solidPicture(fill, size.width(), size.height());
    if (mark)
        image.setPixelColor(*mark, Qt::white);
    return pngBytes(image);
}

ChangedFile binaryDiffFile(const QString& path)
{
    return ChangedFile(std::nullopt, path, ChangedFile::Status::modified, ChangedFile::Status::none, false);
}

DiffContentPtr imagePair(std::optional<QByteArray> src, std::optional<QByteArray> dst, const QString& path = "img.png")
{
    return std::make_shared<BinaryDiffContent>(binaryDiffFile(path), std::move(src), std::move(dst));
}

// The pane in a window of its own, as the diff view hosts it.
struct BinaryDiffPane {
    QApplication& application = krel::test::uiApplication();
    QWidget window;
    BinaryDiffView* view = new BinaryDiffView(&window);
    BinaryDiffPane()
    {
        window.resize(800, 600);
        view->resize(800, 600);
        window.show();
    }
    // The test program never ends its application, which would wait for the decoders.
    ~BinaryDiffPane() { krel::WorkerPool::shared().waitUntilIdle(std::chrono::minutes(1)); }
    BinaryContentView* side(BinaryDiffView::Side s) const { return view->contentView(s); }
    bool decoded(BinaryDiffView::Side s) const { return !side(s)->isDecoding() && !side(s)->image().isNull(); }
    bool jobsDone() const { return view->jobQueue()->runningJobCount() == 0; }
    QList<krel::ErrorWindowController*> errorSheets() const
    {
        return window.findChildren<krel::ErrorWindowController*>();
    }
};

// A repository whose image is stored in Git LFS in two versions, and a clone that has only the
// pointers: its store is empty until git-lfs fetches from the origin over the file system.
struct LfsImageRepos {
    TestRepo origin;
    TempDir folder;
    std::optional<TestRepo> clone;
    QByteArray v1 = binaryDiffPng({6, 4}, Qt::red);
    QByteArray v2 = binaryDiffPng({6, 4}, Qt::red, QPoint(2, 1));

    bool make()
    {
        if (origin.tryGit({"lfs", "version"}).exitCode != 0)
            return false;
        origin.git({"lfs", "install", "--local"});
        origin.git({"lfs", "track", "*.png"});
        origin.commit("v1", {{"img.png", v1.toStdString()}});
        origin.commit("v2", {{"img.png", v2.toStdString()}});
        origin.git({"clone", "-q", "file://" + origin.path(), folder.file("clone")});
        clone.emplace(TestRepo::at(folder.file("clone")));
        clone->git({"lfs", "install", "--local"});
        clone->git({"config", "lfs.standalonetransferagent", "lfs-standalone-file"});
        return true;
    }
    static LfsPointer pointer(TestRepo& repo, const std::string& rev)
    {
        return *LfsPointer::parse(QString::fromStdString(repo.git({"show", rev + ":img.png"})));
    }
    static GitModulePtr module(TestRepo& repo) { return GitModule::locate(QString::fromStdString(repo.path())); }
    DiffContentPtr diff(TestRepo& repo, bool withOld)
    {
        return std::make_shared<LfsDiffContent>(binaryDiffFile("img.png"),
                                                withOld ? std::optional(pointer(repo, "HEAD~1")) : std::nullopt,
                                                pointer(repo, "HEAD"), true);
    }
};

} // namespace

// An added file shows only the new side across the whole width, a deleted one only the old side;
// neither offers the overlay modes.
TEST(BinaryDiffView, OneSidedChangesTakeTheWholeWidth)
{
    BinaryDiffPane pane;
    const QByteArray png = binaryDiffPng({6, 4}, Qt::blue);
    struct Case {
        DiffContentPtr diff;
        BinaryDiffView::Side shown;
        const char* title;
    };
    for (const Case& c : {Case{imagePair(std::nullopt, png), BinaryDiffView::newSide, "Created"},
                          Case{imagePair(png, std::nullopt), BinaryDiffView::oldSide, "Deleted"}}) {
        pane.view->showDiff(nullptr, c.diff, true);
        const auto hidden = c.shown == BinaryDiffView::newSide ? BinaryDiffView::oldSide : BinaryDiffView::newSide;
        EXPECT_TRUE(pane.view->container(c.shown)->isVisible());
        EXPECT_FALSE(pane.view->container(hidden)->isVisible());
        EXPECT_EQ(pane.side(c.shown)->statusLabel()->text(), c.title);
        ASSERT_TRUE(waitFor([&] { return pane.decoded(c.shown); }));
        EXPECT_EQ(pane.view->container(c.shown)->width(), pane.view->width());
        EXPECT_FALSE(pane.view->diffModesContainer()->isVisible());
        EXPECT_FALSE(pane.view->diffImage());
    }
    // Without titles the sides carry none.
    pane.view->showDiff(nullptr, imagePair(png, png), false);
    EXPECT_EQ(pane.side(BinaryDiffView::oldSide)->statusLabel()->text(), "");
}

// Two versions of the same size: the modes appear, the difference marks the changed pixel and the
// overlays get both images; a next file returns to side by side.
TEST(BinaryDiffView, SameSizedImagesOfferTheModes)
{
    BinaryDiffPane pane;
    QSignalSpy diffChanges(pane.view, &BinaryDiffView::diffImageChanged);
    pane.view->showDiff(nullptr, imagePair(binaryDiffPng({6, 4}, Qt::red), binaryDiffPng({6, 4}, Qt::red, QPoint(2, 1))),
                        true);
    EXPECT_TRUE(pane.view->diffModesContainer()->isVisible());
    ASSERT_TRUE(waitFor([&] { return pane.view->diffImage().has_value(); }));
    EXPECT_EQ(diffChanges.last().at(0).toBool(), true);
    EXPECT_EQ(pane.view->diffImage()->pixelColor(2, 1), QColor(255, 0, 255));
    EXPECT_EQ(pane.view->diffImage()->pixelColor(0, 0).alpha(), 0);
    EXPECT_TRUE(pane.side(BinaryDiffView::newSide)->imageView()->hasDiffImage());
    EXPECT_FALSE(pane.side(BinaryDiffView::oldSide)->imageView()->hasDiffImage());
    const QString description = pane.side(BinaryDiffView::newSide)->fileDescriptionLabel()->text();
    EXPECT_TRUE(description.startsWith("W: 6px | H: 4px (") && description.endsWith(" bytes)")) << description.toStdString();

    QTest::mouseClick(pane.view->swipeButton(), Qt::LeftButton);
    EXPECT_TRUE(pane.view->swipeButton()->isChecked());
    EXPECT_FALSE(pane.view->sideBySideButton()->isChecked());
    EXPECT_TRUE(pane.view->swipeImageDiffView()->isVisible());
    EXPECT_FALSE(pane.view->container(BinaryDiffView::oldSide)->isVisible());
    OverlayImageView* swipe = pane.view->swipeImageDiffView()->overlayImageView();
    EXPECT_EQ(swipe->intrinsicSize(), QSize(6, 4));
    EXPECT_TRUE(swipe->hasDiffImage());
    ASSERT_TRUE(waitFor([&] { return swipe->clipX() && *swipe->clipX() > 0; }));
    EXPECT_NEAR(*swipe->clipX(), swipe->width() / 2.0, 2);

    QTest::mouseClick(pane.view->onionSkinButton(), Qt::LeftButton);
    EXPECT_TRUE(pane.view->onionSkinImageDiffView()->isVisible());
    EXPECT_FALSE(pane.view->swipeImageDiffView()->isVisible());
    OverlayImageView* onion = pane.view->onionSkinImageDiffView()->overlayImageView();
    EXPECT_FALSE(onion->newOpacity());
    EXPECT_FALSE(onion->clipX());
    pane.view->onionSkinImageDiffView()->slider()->setValue(0);
    EXPECT_EQ(onion->newOpacity(), 0.0);

    // Badges: an image that is neither LFS nor large has none; a large tracked one is warned about.
    EXPECT_FALSE(pane.view->onionSkinImageDiffView()->newLfsLabel()->isVisible());
    RoundedBackgroundLabel badge;
    BinaryDiffView::updateLfsBadge(&badge, std::make_shared<ImageData>(ImageData{QByteArray(), 500000, false, true}));
    EXPECT_EQ(badge.text(), "not LFS");
    EXPECT_EQ(badge.toolTip(), "File is 500,000 bytes and is not managed by LFS");
    EXPECT_FALSE(badge.isHidden());
    BinaryDiffView::updateLfsBadge(&badge, std::make_shared<ImageData>(ImageData{QByteArray(), 499999, false, true}));
    EXPECT_TRUE(badge.isHidden());

    // The highlight setting reaches the new side and both overlays as soon as it changes.
    auto& defaults = krel::UserDefaults::standard();
    const bool highlighted = defaults.value(krel::PreferenceKey::imageDiffHighlightPixels);
    defaults.set(krel::PreferenceKey::imageDiffHighlightPixels, !highlighted);
    EXPECT_EQ(swipe->highlightDiff(), !highlighted);
    EXPECT_EQ(onion->highlightDiff(), !highlighted);
    EXPECT_EQ(pane.side(BinaryDiffView::newSide)->imageView()->highlightDiff(), !highlighted);
    defaults.set(krel::PreferenceKey::imageDiffHighlightPixels, highlighted);

    pane.view->showDiff(nullptr, imagePair(binaryDiffPng({6, 4}, Qt::red), binaryDiffPng({5, 4}, Qt::red)), true);
    EXPECT_TRUE(pane.view->sideBySideButton()->isChecked());
    EXPECT_TRUE(pane.view->container(BinaryDiffView::oldSide)->isVisible());
    EXPECT_FALSE(pane.view->onionSkinImageDiffView()->isVisible());
    EXPECT_EQ(diffChanges.last().at(0).toBool(), false);
    ASSERT_TRUE(waitFor([&] { return pane.decoded(BinaryDiffView::oldSide) && pane.decoded(BinaryDiffView::newSide); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(pane.view->diffModesContainer()->isVisible());
    EXPECT_FALSE(pane.view->diffImage());
}

// A file checked in as pointer text (the LFS filter was not active) is an LFS image when the text
// is a pointer of at most 1023 bytes; longer text is taken as the file's bytes.
TEST(BinaryDiffView, PointerTextBetweenTwoImagesIsAnLfsImage)
{
    BinaryDiffPane pane;
    LfsPointer pointer{QString(64, u'a'), 1234};
    const QByteArray pointerText = pointer.content().toUtf8();
    ASSERT_GE(pointerText.size(), 121);
    pane.view->showDiff(nullptr, imagePair(pointerText, binaryDiffPng({6, 4}, Qt::red)), true);
    const auto* lfs = dynamic_cast<const LfsContent*>(pane.view->content(BinaryDiffView::oldSide).get());
    ASSERT_TRUE(lfs);
    EXPECT_EQ(lfs->lfsPointer(), pointer);
    EXPECT_TRUE(pane.side(BinaryDiffView::oldSide)->loadLfsImageButton()->isVisible());
    EXPECT_EQ(pane.side(BinaryDiffView::oldSide)->lfsLabel()->text(), "LFS");
    EXPECT_FALSE(pane.view->diffModesContainer()->isVisible());

    const QByteArray padded = pointerText + QByteArray(1024 - pointerText.size(), '\n');
    pane.view->showDiff(nullptr, imagePair(padded, binaryDiffPng({6, 4}, Qt::red)), true);
    EXPECT_TRUE(dynamic_cast<const ImageContent*>(pane.view->content(BinaryDiffView::oldSide).get()));
}

// Files known only by their sizes show their extension and size, and there is nothing to save.
TEST(BinaryDiffView, SizesOnly)
{
    BinaryDiffPane pane;
    pane.view->showDiff(nullptr,
                        std::make_shared<UnknownBinaryDiffContent>(binaryDiffFile("lib.so"), 1023, 1024), true);
    // One unit on both sides, the larger's; the exact count in the tool tip.
    EXPECT_EQ(pane.side(BinaryDiffView::oldSide)->fileDescriptionLabel()->text(), "1 KB");
    EXPECT_EQ(pane.side(BinaryDiffView::oldSide)->fileDescriptionLabel()->toolTip(), "1,023 bytes");
    EXPECT_EQ(pane.side(BinaryDiffView::newSide)->fileDescriptionLabel()->text(), "1 KB");
    EXPECT_EQ(pane.side(BinaryDiffView::newSide)->fileDescriptionLabel()->toolTip(), "1,024 bytes");
    EXPECT_EQ(pane.side(BinaryDiffView::newSide)->fileExtensionLabel()->text(), ".so");
    EXPECT_FALSE(pane.side(BinaryDiffView::newSide)->optionsPopUpButton()->isVisible());
    EXPECT_FALSE(pane.view->diffModesContainer()->isVisible());
}

// Saving writes the version's bytes, proposed in the first source folder; a write that fails
// reaches the user.
TEST(BinaryDiffView, SavingAnImage)
{
    BinaryDiffPane pane;
    TempDir dir;
    krel::RepositoryList& list = krel::RepositoryList::shared();
    const QStringList savedSourceDirs = list.sourceDirs();
    list.setSourceDirs({QString::fromStdString(dir.path())});
    const auto restoreSourceDirs = qScopeGuard([&] { list.setSourceDirs(savedSourceDirs); });
    TestRepo repo;
    repo.commit("init", {{"a", "a"}});
    const QByteArray png = binaryDiffPng({6, 4}, Qt::green);
    pane.view->showDiff(GitModule::locate(QString::fromStdString(repo.path())), imagePair(std::nullopt, png), true);
    QString proposed;
    QString target = QString::fromStdString(dir.file("saved.png"));
    pane.view->setSaveLocationChooser([&](QWidget*, const QString& path) {
        proposed = path;
        return std::optional(target);
    });
    emit pane.side(BinaryDiffView::newSide)->saveAsClicked();
    EXPECT_EQ(proposed, QString::fromStdString(dir.file("img.png")));
    EXPECT_EQ(krel::test::fileBytes(target.toStdString()), png.toStdString());
    EXPECT_TRUE(pane.errorSheets().isEmpty());

    target = QString::fromStdString(dir.file("missing/folder/saved.png"));
    emit pane.side(BinaryDiffView::newSide)->saveAsClicked();
    ASSERT_EQ(pane.errorSheets().size(), 1);
    EXPECT_TRUE(pane.errorSheets().first()->error().text.contains("saved.png"));
}

TEST(BinaryDiffView, LocalStoreImagesShowAtOnce)
{
    LfsImageRepos repos;
    if (!repos.make())
        GTEST_SKIP() << "git-lfs is not installed";
    BinaryDiffPane pane;
    pane.view->showDiff(LfsImageRepos::module(repos.origin), repos.diff(repos.origin, true), true);
    ASSERT_TRUE(waitFor([&] { return pane.view->diffImage().has_value(); }));
    EXPECT_EQ(pane.view->diffImage()->pixelColor(2, 1), QColor(255, 0, 255));
    EXPECT_TRUE(pane.view->imageData(BinaryDiffView::newSide)->isLfs);
    EXPECT_EQ(*pane.view->imageData(BinaryDiffView::newSide)->data, repos.v2);
    EXPECT_FALSE(pane.side(BinaryDiffView::oldSide)->loadLfsImageButton()->isVisible());
    EXPECT_TRUE(pane.view->diffModesContainer()->isVisible());
    EXPECT_TRUE(pane.view->jobQueue()->jobLogItems([](const krel::Job&) { return true; }).empty());
    QTest::mouseClick(pane.view->swipeButton(), Qt::LeftButton);
    EXPECT_TRUE(pane.view->swipeImageDiffView()->newLfsLabel()->isVisible());
    EXPECT_EQ(pane.view->swipeImageDiffView()->newLfsLabel()->text(), "LFS");
}

// Sizes either side of a unit's boundary read in one unit, the larger's.
TEST(BinaryDiffView, BothSidesWriteTheirSizesInOneUnit)
{
    LfsImageRepos repos;
    // A PNG reader stops at the image's end: the padding only makes the files larger.
    repos.v1.append(QByteArray(1022 - repos.v1.size(), '\0'));
    repos.v2.append(QByteArray(1030 - repos.v2.size(), '\0'));
    if (!repos.make())
        GTEST_SKIP() << "git-lfs is not installed";
    BinaryDiffPane pane;
    pane.view->showDiff(LfsImageRepos::module(repos.origin), repos.diff(repos.origin, true), true);
    ASSERT_TRUE(waitFor([&] { return pane.decoded(BinaryDiffView::oldSide) && pane.decoded(BinaryDiffView::newSide); }));
    for (BinaryDiffView::Side side : {BinaryDiffView::oldSide, BinaryDiffView::newSide})
        EXPECT_EQ(pane.side(side)->fileDescriptionLabel()->text(), "W: 6px | H: 4px (1 KB)");
    EXPECT_EQ(ByteCountText::adaptive(1022), "1,022 bytes");
    EXPECT_EQ(ByteCountText::adaptive(3 * 1024 * 1024, 5 * 1024 * 1024), "3 MB");
}

// A small image beside a large one: its few bytes in the larger's unit would read "0 KB".
TEST(BinaryDiffView, ASizeTheLargerUnitRoundsToNothingIsWrittenInBytes)
{
    LfsImageRepos repos;
    repos.v1.append(QByteArray(314 - repos.v1.size(), '\0'));
    repos.v2.append(QByteArray(5 * 1024 - repos.v2.size(), '\0'));
    if (!repos.make())
        GTEST_SKIP() << "git-lfs is not installed";
    BinaryDiffPane pane;
    pane.view->showDiff(LfsImageRepos::module(repos.origin), repos.diff(repos.origin, true), true);
    ASSERT_TRUE(waitFor([&] { return pane.decoded(BinaryDiffView::oldSide) && pane.decoded(BinaryDiffView::newSide); }));
    EXPECT_EQ(pane.side(BinaryDiffView::oldSide)->fileDescriptionLabel()->text(), "W: 6px | H: 4px (314 bytes)");
    EXPECT_EQ(pane.side(BinaryDiffView::newSide)->fileDescriptionLabel()->text(), "W: 6px | H: 4px (5 KB)");
}

// Only on the remote: the load button fetches the image in a job with progress.
TEST(BinaryDiffView, RemoteImageIsFetchedOnRequest)
{
    LfsImageRepos repos;
    if (!repos.make())
        GTEST_SKIP() << "git-lfs is not installed";
    BinaryDiffPane pane;
    pane.view->showDiff(LfsImageRepos::module(*repos.clone), repos.diff(*repos.clone, false), true);
    BinaryContentView* side = pane.side(BinaryDiffView::newSide);
    ASSERT_TRUE(side->loadLfsImageButton()->isVisible());
    EXPECT_TRUE(side->image().isNull());

    QTest::mouseClick(side->loadLfsImageButton(), Qt::LeftButton);
    EXPECT_TRUE(side->smudgeProgressIndicator()->isVisible());
    EXPECT_TRUE(side->cancelButton()->isVisible());
    EXPECT_FALSE(side->loadLfsImageButton()->isVisible());
    ASSERT_TRUE(waitFor([&] { return pane.decoded(BinaryDiffView::newSide); }));
    EXPECT_EQ(side->image().size(), QSize(6, 4));
    EXPECT_FALSE(side->smudgeProgressIndicator()->isVisible());
    EXPECT_FALSE(pane.view->activeSmudgeJob(BinaryDiffView::newSide));
    const auto jobs = pane.view->jobQueue()->jobLogItems([](const krel::Job&) { return true; });
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs.front()->name(), "Smudge LFS image");
    EXPECT_EQ(jobs.front()->flags(), 7);
    EXPECT_TRUE(pane.errorSheets().isEmpty());

    // Saving an LFS side writes the real file, not its pointer.
    TempDir dir;
    const QString target = QString::fromStdString(dir.file("saved.png"));
    pane.view->setSaveLocationChooser([&](QWidget*, const QString&) { return std::optional(target); });
    emit side->saveAsClicked();
    ASSERT_TRUE(waitFor([&] { return pane.jobsDone() && !pane.view->activeSmudgeJob(BinaryDiffView::newSide); }));
    EXPECT_EQ(krel::test::fileBytes(target.toStdString()), repos.v2.toStdString());
}

// Cancelling leaves the load button and shows nothing; a smudge still running when the next file
// is shown is cancelled and its result never reaches the new file; a failed one is shown.
TEST(BinaryDiffView, CancelledAndStaleSmudgesShowNothing)
{
    LfsImageRepos repos;
    if (!repos.make())
        GTEST_SKIP() << "git-lfs is not installed";
    BinaryDiffPane pane;
    const auto module = LfsImageRepos::module(*repos.clone);
    BinaryContentView* side = pane.side(BinaryDiffView::newSide);

    pane.view->showDiff(module, repos.diff(*repos.clone, false), true);
    QTest::mouseClick(side->loadLfsImageButton(), Qt::LeftButton);
    const auto cancelled = pane.view->activeSmudgeJob(BinaryDiffView::newSide);
    ASSERT_TRUE(cancelled);
    QTest::mouseClick(side->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(side->loadLfsImageButton()->isVisible());
    EXPECT_TRUE(side->loadLfsImageButton()->isEnabled());
    EXPECT_TRUE(cancelled->monitor()->isCanceled());
    ASSERT_TRUE(waitFor([&] { return pane.jobsDone(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(side->image().isNull());
    EXPECT_TRUE(side->loadLfsImageButton()->isVisible());
    EXPECT_FALSE(side->smudgeProgressIndicator()->isVisible());
    EXPECT_TRUE(pane.errorSheets().isEmpty());

    QTest::mouseClick(side->loadLfsImageButton(), Qt::LeftButton);
    const auto stale = pane.view->activeSmudgeJob(BinaryDiffView::newSide);
    ASSERT_TRUE(stale);
    const QByteArray other = binaryDiffPng({3, 9}, Qt::yellow);
    pane.view->showDiff(module, imagePair(std::nullopt, other, "other.png"), true);
    EXPECT_TRUE(stale->monitor()->isCanceled());
    ASSERT_TRUE(waitFor([&] { return pane.jobsDone() && pane.decoded(BinaryDiffView::newSide); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(side->image().size(), QSize(3, 9));
    EXPECT_FALSE(pane.view->imageData(BinaryDiffView::newSide));
    EXPECT_TRUE(pane.errorSheets().isEmpty());

    // An object the remote does not have either: the failure reaches the user.
    const LfsPointer missing{QString(64, u'0'), 42};
    pane.view->showDiff(module, std::make_shared<LfsDiffContent>(binaryDiffFile("img.png"), std::nullopt, missing, true),
                        true);
    QTest::mouseClick(side->loadLfsImageButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !pane.errorSheets().isEmpty(); }));
    EXPECT_FALSE(side->smudgeProgressIndicator()->isVisible());
    EXPECT_TRUE(side->loadLfsImageButton()->isVisible());
}

// The onion skin and the swipe lay the smaller picture on the centre of the larger one, both
// fitted to the view as side by side fits them, on a checkerboard only as large as they are.
TEST(OverlayImageView, TheSmallerImageIsCentredOnTheLarger)
{
    krel::test::uiApplication();
    QImage large(100, 100, QImage::Format_ARGB32);
    large.fill(Qt::red);
    QImage small(50, 50, QImage::Format_ARGB32);
    small.fill(Qt::blue);
    OverlayImageView view;
    view.resize(400, 200);
    view.setImages(large, small, std::nullopt);
    view.show();
    EXPECT_EQ(view.canvasRect(), QRect(100, 0, 200, 200));
    EXPECT_EQ(view.imageRect(large.size()), QRect(100, 0, 200, 200));
    EXPECT_EQ(view.imageRect(small.size()), QRect(150, 50, 100, 100));
    const QImage shown = view.grab().toImage();
    EXPECT_EQ(shown.pixelColor(200, 10), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(200, 100), QColor(Qt::blue));
    EXPECT_NE(shown.pixelColor(50, 100), QColor(Qt::red));
    // Scaled down, both keep the one scale.
    view.resize(100, 50);
    EXPECT_EQ(view.imageRect(large.size()), QRect(25, 0, 50, 50));
    EXPECT_EQ(view.imageRect(small.size()), QRect(37, 12, 25, 25));
}

// Large tracked files outside LFS are warned about on their side; untracked ones never.
TEST(BinaryContentView, NotLfsWarning)
{
    krel::test::uiApplication();
    BinaryContentView view;
    const QByteArray large(500000, 'x');
    view.show(std::make_shared<ImageContent>("big.png", true, large), nullptr, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(view.lfsLabel()->text(), "not LFS");
    EXPECT_FALSE(view.lfsLabel()->isHidden());
    EXPECT_EQ(view.lfsLabel()->toolTip(), "File is 488 KB and is not managed by LFS");
    view.show(std::make_shared<ImageContent>("big.png", true, large.left(499999)), nullptr, std::nullopt, std::nullopt,
              std::nullopt);
    EXPECT_TRUE(view.lfsLabel()->isHidden());
    view.show(std::make_shared<ImageContent>("big.png", false, large), nullptr, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_TRUE(view.lfsLabel()->isHidden());
    ASSERT_TRUE(waitFor([&] { return !view.isDecoding(); }));
    // Bytes that are no picture: no description, the placeholder proportions.
    EXPECT_EQ(view.fileDescriptionLabel()->text(), "");
    EXPECT_DOUBLE_EQ(view.imageView()->aspectRatio(), 100.0 / 130.0);
}
