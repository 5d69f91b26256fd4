/*
 * Shows the old and new version of a binary file next to each other or, once both sides have
 * picture bytes, laid over each other in a swipe or onion skin mode. showDiff() turns a diff into
 * one content per side, and showContents() resets both sides, fills their views and looks for LFS
 * objects that are already cached. Cache reads, pixel comparison and smudging run off the
 * interface thread; their answers are checked against a generation counter or the side's active
 * job, so a late one is dropped. Pictures that arrive later pass through applyLfsImage(),
 * computeDiffImage() and refreshOverlays().
 */
#include "Diff/Image/BinaryDiffView.h"

#include "Diff/Image/BinaryContentView.h"
#include "Diff/Image/ByteCountText.h"
#include "Diff/Image/Decoding/PixelDifference.h"
#include "Diff/Image/Views/ImageDiffChrome.h"
#include "Diff/Image/Views/ImageDiffColors.h"
#include "Diff/Image/Views/OnionSkinImageDiffView.h"
#include "Diff/Image/Views/OverlayImageView.h"
#include "Diff/Image/Views/SwipeImageDiffView.h"
#include "Jobs/OffInterface.h"
#include "Git/Commands/Lfs/Lfs.h"
#include "Git/Commands/Lfs/LfsTransfers.h"
#include "Git/Content/ImageContent.h"
#include "Git/Content/LfsContent.h"
#include "Git/Diff/BinaryDiffContent.h"
#include "Git/Diff/LfsDiffContent.h"
#include "Git/Diff/UnknownBinaryDiffContent.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Sheets/ErrorWindowController.h"
#include "Widgets/Accessibility/AccessibleRoles.h"
#include "Widgets/Buttons/CheckQuietly.h"
#include "Widgets/Labels/RoundedBackgroundLabel.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStringDecoder>
#include <QToolButton>
#include <QVBoxLayout>

namespace krel {

using krel::GitResult;
using krel::Job;
using krel::JobMonitor;
using krel::ResultError;

namespace {

const QString smudgeJobName = QStringLiteral("Smudge LFS image");

// Image bytes that are really an LFS pointer, as a file checked in without the LFS filter is.
std::optional<LfsPointer> embeddedPointer(const QByteArray& bytes)
{
    // The size test comes first so that real pictures are not decoded as text: 121 to 1023 bytes
    // go on to the parser, 120 or 1024 do not.
    if (bytes.size() < 121 || bytes.size() >= 1024)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder converts only when its result is assigned to a QString, so the type must be
    // spelled out here; with auto, hasError() below would be asked before anything was decoded.
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return LfsPointer::parse(text);
}

// The buttons are checkable but in no exclusive group; showSideBySideView() and showMode() keep
// exactly one of them checked.
QToolButton* modeButton(const QString& title, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(title);
    button->setCheckable(true);
    accessibility::markAsTab(button);
    return button;
}

} // namespace

// Members are initialized in the order the class declares them, so sidesArea_ must be declared
// before sidesLayout_, and diffModesContainer_ before the three buttons that take it as parent.
BinaryDiffView::BinaryDiffView(QWidget* parent)
    : QWidget(parent)
    , jobQueue_(krel::JobQueue::create())
    , chooseSaveLocation_([](QWidget* parent, const QString& proposed) -> std::optional<QString> {
        // The dialog returns an empty path when the user cancels; it becomes nullopt, which
        // saveAs() takes as "do nothing".
        const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Save As"), proposed);
        return path.isEmpty() ? std::nullopt : std::optional(path);
    })
    , sidesArea_(new QWidget(this))
    , sidesLayout_(new QHBoxLayout(sidesArea_))
    , diffModesContainer_(new QWidget(this))
    , sideBySideButton_(modeButton(QStringLiteral("Side by Side"), diffModesContainer_))
    , swipeButton_(modeButton(QStringLiteral("Swipe"), diffModesContainer_))
    , onionSkinButton_(modeButton(QStringLiteral("Onion Skin"), diffModesContainer_))
    , swipeImageDiffView_(new SwipeImageDiffView(this))
    , onionSkinImageDiffView_(new OnionSkinImageDiffView(this))
{
    auto* modes = new QHBoxLayout(diffModesContainer_);
    modes->setContentsMargins(0, 0, 0, 0);
    modes->setSpacing(0);
    modes->addWidget(sideBySideButton_);
    modes->addWidget(swipeButton_);
    modes->addWidget(onionSkinButton_);
    checkQuietly(sideBySideButton_, true);

    sidesLayout_->setContentsMargins(0, 0, 0, 0);
    for (Side side : {oldSide, newSide}) {
        SideState& state = sides_[side];
        state.container = new QWidget(sidesArea_);
        auto* containerLayout = new QVBoxLayout(state.container);
        containerLayout->setContentsMargins(0, 0, 0, 0);
        state.view = new BinaryContentView(state.container);
        containerLayout->addWidget(state.view);
        sidesLayout_->addWidget(state.container, 1);
        // The side is captured by value, since the loop variable is gone by the time a signal
        // arrives.
        connect(state.view, &BinaryContentView::loadLfsImageClicked, this, [this, side] { loadLfsImage(side); });
        connect(state.view, &BinaryContentView::cancelClicked, this, [this, side] { cancelSmudgeJob(side); });
        connect(state.view, &BinaryContentView::saveAsClicked, this, [this, side] { saveAs(side); });
        // Either side's picture can complete the pair, so both views trigger the comparison. The
        // overlays are refreshed at once with the new picture and again when the difference is
        // ready.
        connect(state.view, &BinaryContentView::imageDecoded, this, [this] {
            computeDiffImage();
            refreshOverlays();
        });
        setContainer(side, false, 1);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(diffModesContainer_, 0, Qt::AlignHCenter);
    layout->addWidget(sidesArea_, 1);
    layout->addWidget(swipeImageDiffView_, 1);
    layout->addWidget(onionSkinImageDiffView_, 1);
    diffModesContainer_->hide();
    swipeImageDiffView_->hide();
    onionSkinImageDiffView_->hide();

    connect(sideBySideButton_, &QAbstractButton::toggled, this, &BinaryDiffView::showSideBySideView);
    connect(swipeButton_, &QAbstractButton::toggled, this, &BinaryDiffView::showSwipe);
    connect(onionSkinButton_, &QAbstractButton::toggled, this, &BinaryDiffView::showOnionSkinView);
}

// Cancelled jobs may still finish after this object is gone; their answer holds only a QPointer
// and then does nothing.
BinaryDiffView::~BinaryDiffView()
{
    cancelSmudgeJob(oldSide);
    cancelSmudgeJob(newSide);
}

void BinaryDiffView::setContainer(Side side, bool visible, int widthMultiplier)
{
    // Stretch 1 against 1 shares the width; a lone visible side takes it all.
    sidesLayout_->setStretchFactor(sides_[side].container, widthMultiplier);
    // A box layout gives a hidden widget no room, whatever its stretch factor.
    sides_[side].container->setVisible(visible);
}

// Emitted on every resize, also when only the width changed.
void BinaryDiffView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit heightChanged();
}

// Changes to diffImage_ go through here so that the new side's view and the listeners of
// diffImageChanged() stay in step with it. The overlays are not updated; a caller that needs them
// current calls refreshOverlays() afterwards.
void BinaryDiffView::setDiffImage(std::optional<QImage> diffImage)
{
    diffImage_ = std::move(diffImage);
    sides_[newSide].view->setDiffImage(diffImage_);
    emit diffImageChanged(diffImage_.has_value());
}

// Translates the kind of diff into the contents showContents() understands. A side absent from the
// diff stays null, which is how a created file (no src) and a deleted one (no dst) are told apart
// later.
void BinaryDiffView::showDiff(GitModulePtr gitModule, const DiffContentPtr& diffContent, bool showTitle)
{
    gitModule_ = gitModule;
    showTitle_ = showTitle;
    if (!diffContent)
        return;
    const ChangedFile& file = diffContent->changedFile();
    // Without an old path, both sides carry the current one.
    const QString oldPath = file.oldPath().value_or(file.path());
    const QString& newPath = file.path();
    const auto status = file.workingDirectoryStatus();
    // Ignored and untracked files count as not tracked, which keeps the "not LFS" badge off them
    // in updateLfsBadge().
    const bool tracked = status != ChangedFile::Status::ignored && status != ChangedFile::Status::untracked;

    ContentPtr src, dst;
    // The diff's type decides what a side can offer: bytes for a picture, only a size for an
    // unknown binary, or an LFS pointer whose object has still to be fetched.
    if (const auto* binary = dynamic_cast<const BinaryDiffContent*>(diffContent.get())) {
        if (binary->src())
            src = std::make_shared<ImageContent>(oldPath, tracked, *binary->src());
        if (binary->dst())
            dst = std::make_shared<ImageContent>(newPath, tracked, *binary->dst());
    } else if (const auto* sizes = dynamic_cast<const UnknownBinaryDiffContent*>(diffContent.get())) {
        if (sizes->srcSize())
            src = std::make_shared<BinaryContent>(oldPath, tracked, *sizes->srcSize());
        if (sizes->dstSize())
            dst = std::make_shared<BinaryContent>(newPath, tracked, *sizes->dstSize());
    } else if (const auto* lfs = dynamic_cast<const LfsDiffContent*>(diffContent.get())) {
        if (lfs->src())
            src = std::make_shared<LfsContent>(oldPath, tracked, *lfs->src(), lfs->isImage());
        if (lfs->dst())
            dst = std::make_shared<LfsContent>(newPath, tracked, *lfs->dst(), lfs->isImage());
    } else {
        return;
    }
    showContents(std::move(gitModule), std::move(src), std::move(dst), showTitle);
}

// Resets everything that belongs to the previous file before the new contents are stored. The
// order matters: jobs are cancelled while activeJob still points to them, and the old difference
// is cleared before the new side's view is given diffImage_.
void BinaryDiffView::showContents(GitModulePtr gitModule, ContentPtr src, ContentPtr dst, bool showTitle)
{
    gitModule_ = std::move(gitModule);
    showTitle_ = showTitle;
    // Whatever still runs for the file shown before must not land on this one.
    for (Side side : {oldSide, newSide}) {
        cancelSmudgeJob(side);
        sides_[side].activeJob.reset();
        sides_[side].imageData.reset();
    }
    // The two counters drop different late answers: generation_ those of readLocalLfsImages(),
    // diffGeneration_ those of computeDiffImage().
    ++generation_;
    ++diffGeneration_;
    sides_[oldSide].content = std::move(src);
    sides_[newSide].content = std::move(dst);
    setDiffImage(std::nullopt);
    // Each file starts side by side, since the overlay modes need picture bytes on both sides,
    // which this file may not have yet.
    if (!sideBySideButton_->isChecked() || sidesArea_->isHidden())
        showSideBySideView();

    // imageData marks a side as ready for comparison, so it is filled only when there are two
    // sides to compare.
    if (sides_[oldSide].content && sides_[newSide].content) {
        for (Side side : {oldSide, newSide}) {
            SideState& state = sides_[side];
            const auto* image = dynamic_cast<const ImageContent*>(state.content.get());
            if (!image)
                continue;
            // The content becomes an LFS image, which readLocalLfsImages() below then looks up
            // like any other. The image pointer may dangle after this assignment, because it
            // points into the content being replaced.
            if (const auto pointer = embeddedPointer(image->data()))
                state.content = std::make_shared<LfsContent>(image->path(), image->isTracked(), *pointer, true);
            else
                state.imageData = std::make_shared<ImageData>(
                    ImageData{image->data(), image->data().size(), false, image->isTracked()});
        }
    }

    // nullopt tells the view to show no title at all.
    auto title = [this](const QString& text) { return showTitle_ ? std::optional(text) : std::nullopt; };
    const bool hasOld = bool(sides_[oldSide].content), hasNew = bool(sides_[newSide].content);
    const QColor red = ImageDiffColors::red().color(palette()), green = ImageDiffColors::green().color(palette());
    if (!hasOld && hasNew) {
        sides_[newSide].view->show(sides_[newSide].content, gitModule_, title(QStringLiteral("Created")), green,
                                   std::nullopt);
        setContainer(oldSide, false, 1);
        setContainer(newSide, true, 2);
    } else if (hasOld && !hasNew) {
        sides_[oldSide].view->show(sides_[oldSide].content, gitModule_, title(QStringLiteral("Deleted")), red,
                                   std::nullopt);
        setContainer(oldSide, true, 2);
        setContainer(newSide, false, 1);
    } else if (hasOld && hasNew) {
        sides_[oldSide].view->show(sides_[oldSide].content, gitModule_, title(QStringLiteral("Old")), red,
                                   std::nullopt);
        sides_[newSide].view->show(sides_[newSide].content, gitModule_, title(QStringLiteral("New")), green,
                                   diffImage_);
        setContainer(oldSide, true, 1);
        setContainer(newSide, true, 1);
    }
    // The units can be aligned only after the views know their byte counts. LFS sides have no
    // imageData yet at this point, so their mode buttons appear later, through applyLfsImage().
    alignSizeUnits();
    readLocalLfsImages();
    updateDiffModesVisibility();
}

// Makes both sizes comparable by writing them in the unit of the larger one: with 900 bytes
// against 3,000,000, both use the unit chosen for 3,000,000. A side without content is left out,
// as its view was not updated and may still hold the size of an earlier file.
void BinaryDiffView::alignSizeUnits()
{
    qint64 larger = 0;
    for (Side side : {oldSide, newSide})
        if (sides_[side].content)
            larger = std::max(larger, sides_[side].view->byteCount());
    for (Side side : {oldSide, newSide})
        sides_[side].view->setSizeUnitOf(larger);
}

// Shows LFS pictures without a click when their object is already in the local store. Each side is
// read on its own, so one may appear while the other keeps its load button.
void BinaryDiffView::readLocalLfsImages()
{
    for (Side side : {oldSide, newSide}) {
        const auto lfs = std::dynamic_pointer_cast<const LfsContent>(sides_[side].content);
        if (!lfs || !lfs->isImage() || !gitModule_)
            continue;
        const quint64 generation = generation_;
        // The task gets its own copies of the module pointer and the hash, because the members may
        // change while it runs off the interface thread.
        krel::runOffInterface(
            this,
            [module = gitModule_, sha = lfs->lfsPointer().sha256String] {
                return git::lfs::cachedObject(*module, sha);
            },
            [this, side, generation](const GitResult<QByteArray>& bytes) {
                // Not in the store: the load button stays.
                if (generation == generation_ && bytes.ok())
                    applyLfsImage(side, bytes.value());
            });
    }
}

// Puts real picture bytes in place of an LFS placeholder, whether they came from the local store
// or from a smudge. imageData is set before decoding starts, because computeDiffImage() does
// nothing until both sides have it.
void BinaryDiffView::applyLfsImage(Side side, const QByteArray& bytes)
{
    SideState& state = sides_[side];
    const auto* content = dynamic_cast<const BinaryContent*>(state.content.get());
    if (!content)
        return;
    state.imageData = std::make_shared<ImageData>(ImageData{bytes, content->size(), true, content->isTracked()});
    // A comparison still running used the side's previous picture; raising the counter makes its
    // result stale. The new one starts when the view reports imageDecoded().
    ++diffGeneration_;
    setDiffImage(std::nullopt);
    state.view->showImage(bytes);
    alignSizeUnits();
    updateDiffModesVisibility();
}

// Runs after each decoded picture but goes on only when both sides are done. If the old picture is
// ready first, the new view is still decoding and this returns; the new view's signal then starts
// the comparison.
void BinaryDiffView::computeDiffImage()
{
    // QImage shares its pixels and copies them on write, so the task keeps these pictures even if
    // the views replace theirs meanwhile.
    const QImage oldImage = sides_[oldSide].view->image();
    const QImage newImage = sides_[newSide].view->image();
    if (!sides_[oldSide].imageData || !sides_[newSide].imageData || sides_[oldSide].view->isDecoding() ||
        sides_[newSide].view->isDecoding())
        return;
    // Decoding has ended without a picture on at least one side, so there is nothing to compare.
    if (oldImage.isNull() || newImage.isNull()) {
        setDiffImage(std::nullopt);
        return;
    }
    const quint64 generation = ++diffGeneration_;
    krel::runOffInterface(
        this, [oldImage, newImage] { return PixelDifference::fromImages(oldImage, newImage); },
        [this, generation](const std::optional<QImage>& diffImage) {
            // For example, a comparison started as number 5 is dropped if applyLfsImage() has
            // since raised the counter to 6.
            if (generation != diffGeneration_)
                return;
            setDiffImage(diffImage);
            refreshOverlays();
        });
}

// The mode buttons depend on the bytes being there, not on a finished decoding, so they can appear
// before the pictures do.
void BinaryDiffView::updateDiffModesVisibility()
{
    if (sides_[oldSide].imageData && sides_[newSide].imageData) {
        diffModesContainer_->show();
        return;
    }
    diffModesContainer_->hide();
    swipeImageDiffView_->hide();
    onionSkinImageDiffView_->hide();
    // An overlay mode that lost its images goes back to the sides.
    if (sidesArea_->isHidden())
        showSideBySideView();
}

// Also runs when the user clicks the button that is already checked: the click unchecks it,
// toggled() leads here, and it is checked again. setChecked() would emit toggled() and call back
// into these slots, hence checkQuietly().
void BinaryDiffView::showSideBySideView()
{
    checkQuietly(sideBySideButton_, true);
    checkQuietly(swipeButton_, false);
    checkQuietly(onionSkinButton_, false);
    sidesArea_->show();
    swipeImageDiffView_->hide();
    onionSkinImageDiffView_->hide();
}

void BinaryDiffView::showSwipe() { showMode(swipeButton_); }

void BinaryDiffView::showOnionSkinView() { showMode(onionSkinButton_); }

// Shared by both overlay modes; any button other than swipeButton_ is taken as onion skin. A click
// on the active mode's button arrives here too and checks it again.
void BinaryDiffView::showMode(QAbstractButton* button)
{
    const bool swipe = button == swipeButton_;
    if (!sides_[oldSide].imageData || !sides_[newSide].imageData) {
        // The user toggled the button; the mode stays.
        checkQuietly(button, !button->isChecked());
        return;
    }
    checkQuietly(sideBySideButton_, false);
    checkQuietly(swipeButton_, swipe);
    checkQuietly(onionSkinButton_, !swipe);
    sidesArea_->hide();
    swipeImageDiffView_->setVisible(swipe);
    onionSkinImageDiffView_->setVisible(!swipe);
    // Must follow the visibility changes, because refreshOverlays() skips hidden modes.
    refreshOverlays();
}

// Hands the current pictures, difference and badges to the visible overlay. A picture still being
// decoded may be null here; imageDecoded() brings another call.
void BinaryDiffView::refreshOverlays()
{
    for (ImageModeView* mode : std::initializer_list<ImageModeView*>{swipeImageDiffView_, onionSkinImageDiffView_}) {
        // isHidden() tells whether the mode itself was hidden. isVisible() would also be false
        // while only the window is not shown yet, and the overlay would miss its pictures.
        if (mode->isHidden())
            continue;
        mode->overlayImageView()->setImages(sides_[oldSide].view->image(), sides_[newSide].view->image(), diffImage_);
        updateLfsBadge(mode->oldLfsLabel(), sides_[oldSide].imageData);
        updateLfsBadge(mode->newLfsLabel(), sides_[newSide].imageData);
        mode->oldLabel()->setVisible(showTitle_);
        mode->newLabel()->setVisible(showTitle_);
    }
}

// Picks the badge for one side: the LFS badge for LFS pictures, a "not LFS" one with the exact
// size for large tracked files, otherwise none. The limit is inclusive: a tracked file of 499,999
// bytes gets no badge, one of 500,000 does.
void BinaryDiffView::updateLfsBadge(RoundedBackgroundLabel* label, const ImageDataPtr& imageData)
{
    if (!imageData) {
        label->hide();
        return;
    }
    if (imageData->isLfs) {
        ImageDiffChrome::showLfsBadge(label);
    } else if (!imageData->isTracked) {
        label->setText(QStringLiteral("LFS"));
        label->hide();
    } else if (imageData->fileSize < BinaryContentView::largeFileSize) {
        label->hide();
    } else {
        ImageDiffChrome::showNotLfsBadge(label, ByteCountText::exact(imageData->fileSize));
    }
}

void BinaryDiffView::loadLfsImage(Side side)
{
    const auto lfs = std::dynamic_pointer_cast<const LfsContent>(sides_[side].content);
    if (!gitModule_ || !lfs)
        return;
    // Without a target path the smudged bytes are shown in the view instead of being written to
    // disk.
    startSmudge(side, *lfs, std::nullopt);
}

// Cancelling only marks the monitor. activeJob stays set, and finishSmudge() drops the answer
// because the monitor is cancelled. Does nothing when no job was started.
void BinaryDiffView::cancelSmudgeJob(Side side)
{
    if (const auto& job = sides_[side].activeJob)
        job->monitor()->cancel();
}

// Fetches the object behind an LFS pointer, to show it or, with saveTo, to write it to that path.
// Each side has at most one active job, so a new one cancels the one before.
void BinaryDiffView::startSmudge(Side side, const LfsContent& content, const std::optional<QString>& saveTo)
{
    SideState& state = sides_[side];
    state.view->setSmudgeProgress(0);
    cancelSmudgeJob(side);
    auto job = std::make_shared<Job>(
        smudgeJobName, Job::foreground,
        [view = QPointer(this), module = gitModule_, pointer = content.lfsPointer(), side,
         saveTo](const std::shared_ptr<JobMonitor>& monitor) {
            GitResult<QByteArray> result = git::lfs::smudge(*module, pointer, monitor);
            // The file is written inside the job, so a large one does not block the interface. A
            // failed write replaces the result and reaches the user the same way as a failed
            // download.
            if (result.ok() && saveTo && !monitor->isCanceled()) {
                QString error;
                if (!writeFileAtomically(*saveTo, result.value(), &error))
                    result = ResultError(ResultError::Kind::generic,
                                         "Could not save '" + *saveTo + "': " + error);
            }
            // The answer is posted to the application object, which does not depend on this view's
            // lifetime. The QPointer is tested only there, on the interface thread, where the view
            // is also destroyed.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [view, side, monitor, result, saved = saveTo.has_value()] {
                if (view)
                    view->finishSmudge(side, monitor, result, saved);
            }, Qt::QueuedConnection);
        });
    // The connection below is stored with the monitor, so a strong pointer captured in it would
    // make the monitor keep itself alive.
    const std::weak_ptr<JobMonitor> monitor = job->monitor();
    connect(job->monitor().get(), &JobMonitor::progressChanged, this, [this, side, monitor] {
        if (const auto alive = monitor.lock())
            showSmudgeProgress(side, alive);
    });
    // Set before scheduling, because showSmudgeProgress() and finishSmudge() accept only the
    // monitor of the active job and would drop early reports.
    state.activeJob = job;
    jobQueue_->schedule(job);
}

void BinaryDiffView::showSmudgeProgress(Side side, const std::shared_ptr<JobMonitor>& monitor)
{
    const SideState& state = sides_[side];
    // Progress of a replaced or cancelled job may still be queued and must not move the bar of the
    // current one.
    if (!state.activeJob || state.activeJob->monitor() != monitor || monitor->isCanceled())
        return;
    const double progress = monitor->progress().value_or(0);
    logDebug("progress: " + QString::number(progress));
    state.view->setSmudgeProgress(progress);
}

// Ends a smudge on the interface thread. A failure is reported and the side keeps what it showed.
void BinaryDiffView::finishSmudge(Side side, const std::shared_ptr<JobMonitor>& monitor,
                                  const GitResult<QByteArray>& result, bool saved)
{
    SideState& state = sides_[side];
    // A cancelled job, or one of a file shown before: its answer is dropped.
    if (!state.activeJob || state.activeJob->monitor() != monitor || monitor->isCanceled())
        return;
    state.activeJob.reset();
    state.view->setSmudgeProgress(std::nullopt);
    if (!result.ok()) {
        showError(result.error());
        return;
    }
    // After a save the bytes are already on disk, and the view is left as it is.
    if (!saved)
        applyLfsImage(side, result.value());
}

// Saves one side under a path the user picks. LFS content is smudged first and written by the job;
// picture bytes already in memory are written right here.
void BinaryDiffView::saveAs(Side side)
{
    // A copy of the shared pointer keeps the content alive while the dialog is open, even if the
    // side gets another one.
    const ContentPtr content = sides_[side].content;
    if (!gitModule_ || !content)
        return;
    const QString startFolder = krel::RepositoryList::shared().startFolder();
    // Only the file name is kept from the repository path: "art/logo.png" is proposed as
    // "logo.png" in the start folder.
    const QString proposed = QDir(startFolder).filePath(QFileInfo(content->path()).fileName());
    const auto path = chooseSaveLocation_(this, proposed);
    if (!path)
        return;
    cancelSmudgeJob(side);
    if (const auto lfs = std::dynamic_pointer_cast<const LfsContent>(content)) {
        startSmudge(side, *lfs, *path);
    } else if (const auto image = std::dynamic_pointer_cast<const ImageContent>(content)) {
        QString error;
        if (!writeFileAtomically(*path, image->data(), &error)) {
            logError("Could not save '" + *path + "': " + error);
            showError(ResultError(ResultError::Kind::generic, "Could not save '" + *path + "': " + error));
        }
    }
}

void BinaryDiffView::showError(const ResultError& error)
{
    // A cancellation is the user's own choice, so no error sheet is shown for it.
    if (error.kind == ResultError::Kind::canceled)
        return;
    auto* sheet = new krel::ErrorWindowController(error);
    sheet->showSheet(window());
}

} // namespace krel
