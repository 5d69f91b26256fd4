#pragma once

#include "Diff/Image/ImageData.h"
#include "Git/Content/Content.h"
#include "Git/Diff/DiffContent.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QHBoxLayout;

namespace krel {

class BinaryContentView;
class LfsContent;
class OnionSkinImageDiffView;
class RoundedBackgroundLabel;
class SwipeImageDiffView;

class Job;
class JobMonitor;
class JobQueue;

// The pane for a binary change: the old and the new version side by side and, for two images,
// their pixel difference and the swipe and onion-skin modes. LFS images come from the local
// store at once or, on request, from `git lfs smudge` in a job of the pane's own queue; either
// side can be saved to a file.
class BinaryDiffView : public QWidget {
    Q_OBJECT
public:
    enum Side { oldSide = 0, newSide = 1 };
    // Asks where to save; none when the user cancelled. Given the proposed file path.
    using SaveLocationChooser = std::function<std::optional<QString>(QWidget* parent, const QString& proposedPath)>;

    explicit BinaryDiffView(QWidget* parent = nullptr);
    ~BinaryDiffView() override;

    // Replaces what the pane shows and returns to side by side; the jobs of the file shown before
    // are cancelled and their results dropped.
    void showDiff(GitModulePtr gitModule, const DiffContentPtr& diffContent, bool showTitle);
    void showContents(GitModulePtr gitModule, ContentPtr src, ContentPtr dst, bool showTitle);

    void setSaveLocationChooser(SaveLocationChooser chooser) { chooseSaveLocation_ = std::move(chooser); }

    BinaryContentView* contentView(Side side) const { return sides_[side].view; }
    QWidget* container(Side side) const { return sides_[side].container; }
    const ContentPtr& content(Side side) const { return sides_[side].content; }
    const ImageDataPtr& imageData(Side side) const { return sides_[side].imageData; }
    const std::shared_ptr<krel::Job>& activeSmudgeJob(Side side) const { return sides_[side].activeJob; }
    const std::optional<QImage>& diffImage() const { return diffImage_; }
    SwipeImageDiffView* swipeImageDiffView() const { return swipeImageDiffView_; }
    OnionSkinImageDiffView* onionSkinImageDiffView() const { return onionSkinImageDiffView_; }
    QWidget* diffModesContainer() const { return diffModesContainer_; }
    QAbstractButton* sideBySideButton() const { return sideBySideButton_; }
    QAbstractButton* swipeButton() const { return swipeButton_; }
    QAbstractButton* onionSkinButton() const { return onionSkinButton_; }
    const std::shared_ptr<krel::JobQueue>& jobQueue() const { return jobQueue_; }

    void showSideBySideView();
    void showSwipe();
    void showOnionSkinView();

    // The badge of an overlay side: "LFS", or "not LFS" for a large tracked file outside LFS.
    static void updateLfsBadge(RoundedBackgroundLabel* label, const ImageDataPtr& imageData);

signals:
    // Whenever the difference image is replaced; true when there is one.
    void diffImageChanged(bool exists);
    void heightChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct SideState {
        BinaryContentView* view = nullptr;
        QWidget* container = nullptr;
        ContentPtr content;
        ImageDataPtr imageData;
        std::shared_ptr<krel::Job> activeJob;
    };
    using Completion = std::function<void(const krel::GitResult<QByteArray>&)>;

    void setContainer(Side side, bool visible, int widthMultiplier);
    void updateDiffModesVisibility();
    void setDiffImage(std::optional<QImage> diffImage);
    void computeDiffImage();
    void refreshOverlays();
    void showMode(QAbstractButton* button);
    void readLocalLfsImages();
    // Both sides write their sizes in the unit of the larger.
    void alignSizeUnits();
    void applyLfsImage(Side side, const QByteArray& bytes);
    void loadLfsImage(Side side);
    void saveAs(Side side);
    void cancelSmudgeJob(Side side);
    // `saveTo`: the smudged bytes go to this file instead of the view.
    void startSmudge(Side side, const LfsContent& content, const std::optional<QString>& saveTo);
    void finishSmudge(Side side, const std::shared_ptr<krel::JobMonitor>& monitor,
                      const krel::GitResult<QByteArray>& result, bool saved);
    void showSmudgeProgress(Side side, const std::shared_ptr<krel::JobMonitor>& monitor);
    void showError(const krel::ResultError& error);

    std::shared_ptr<krel::JobQueue> jobQueue_;
    GitModulePtr gitModule_;
    bool showTitle_ = false;
    std::array<SideState, 2> sides_;
    std::optional<QImage> diffImage_;
    // Bumped by every change of the shown contents, so that late answers are dropped.
    quint64 generation_ = 0;
    quint64 diffGeneration_ = 0;
    SaveLocationChooser chooseSaveLocation_;
    QWidget* sidesArea_;
    QHBoxLayout* sidesLayout_;
    QWidget* diffModesContainer_;
    QAbstractButton* sideBySideButton_;
    QAbstractButton* swipeButton_;
    QAbstractButton* onionSkinButton_;
    SwipeImageDiffView* swipeImageDiffView_;
    OnionSkinImageDiffView* onionSkinImageDiffView_;
};

} // namespace krel
