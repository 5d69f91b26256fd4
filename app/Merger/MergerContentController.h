#pragma once

#include "Git/Conflicts/MergeConflict.h"
#include "Git/Conflicts/MergeConflictView.h"
#include "Git/Diff/DiffContent.h"
#include "Git/Status/RepositoryState.h"
#include "GitValues/GitResult.h"
#include "Merger/MergerSelectAllCheckbox.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QSplitter;
class QToolButton;

namespace krel {

class FileMergeView;
class MergeSourceTextView;
class MergeTextView;

class BusyIndicator;
class RepositoryController;

enum class MergeMode : uint8_t { text, binary };
enum class MergerLayoutOrientation : uint8_t { horizontal, vertical };

// The built-in merger: for a text conflict three aligned panes (local, remote, result) over one
// conflict model, rebuilt after every edit and, after a choice, where it changed them, with the
// status badge, navigation and the layout switch; for a binary, LFS or submodule conflict a file
// view and two check boxes that take one side whole. The owner decides the mode and writes the result.
class MergerContentController : public QWidget {
    Q_OBJECT
public:
    explicit MergerContentController(krel::RepositoryController* repositoryController, QWidget* parent = nullptr);
    ~MergerContentController() override;

    std::optional<MergeMode> mergeMode;
    std::shared_ptr<krel::MergeConflict> mergeConflict;
    std::optional<krel::GitResult<krel::DiffContentPtr>> fileDiffContentResult;

    void setupSelectAllCheckboxes(const krel::RepositoryState& repositoryState);
    void showTextMerge();
    void showBinaryMerge();
    void reloadPanes(bool rebuildLines);
    // The badge; `choice`, when given, is said with the new status.
    void updateMergeStatus(const QString& choice = {});
    QString mergeStatusText() const;
    void updateSelectAllCheckboxStates();
    void selectAllRemoteLines();
    void selectAllLocalLines();
    // Previous or next conflict from the local pane's visible text.
    void nextChunk(bool next);
    // Previous or next conflict from the current row of the pane with the keys (the local pane
    // when none has them): its first row becomes current, and where it is and whether it is
    // resolved is said (Alt+Up, Alt+Down).
    void goToConflict(bool next);
    void switchLayout();
    MergerLayoutOrientation layoutOrientation() const { return orientation_; }
    // The result pane's proposed change; false when refused.
    bool shouldChangeText(qsizetype start, qsizetype end, const QString& typed);

    MergeSourceTextView* localTextView() const { return localTextView_; }
    MergeSourceTextView* remoteTextView() const { return remoteTextView_; }
    MergeTextView* resultTextView() const { return resultTextView_; }
    MergerSelectAllCheckbox* allLocalCheckbox() const { return allLocalCheckbox_; }
    MergerSelectAllCheckbox* allRemoteCheckbox() const { return allRemoteCheckbox_; }
    QLabel* mergeStatusLabel() const { return mergeStatusLabel_; }
    QLabel* resolvedLabel() const { return resolvedLabel_; }
    QToolButton* layoutOrientationButton() const { return layoutOrientationButton_; }
    QToolButton* previousChunkButton() const { return previousButton_; }
    QToolButton* nextChunkButton() const { return nextButton_; }
    QSplitter* mergeSplitView() const { return mergeSplitView_; }
    FileMergeView* fileMergeView() const { return fileMergeView_; }
    krel::BusyIndicator* busyIndicator() const { return busyIndicator_; }
    bool isLoaded() const { return loaded_; }

signals:
    // After every reload of the panes and after a side change in binary mode.
    void selectionChanged();

private:
    void addLine(const krel::MergeConflictView::Line& line);
    void removeLine(const krel::MergeConflictView::Line& line);
    void addChunk(const krel::MergeConflictView::Chunk& chunk);
    void removeChunk(const krel::MergeConflictView::Chunk& chunk);

    // `said` tells a screen reader what the choice was.
    void afterChoice(const krel::MergeConflict::Chunk* changed, const QString& said);
    // The panes after a change within one chunk of the model.
    void reloadChunk(const krel::MergeConflict::Chunk* changed, const QString& said);
    // Conflicts resolved, and all conflicts.
    std::pair<int, int> conflictCounts() const;
    MergeTextView* paneWithKeys() const;
    void selectAllLines(bool remote);
    void updateLayoutOrientation();
    void boundsDidChange(MergeTextView* driver);
    void firstLayoutDone();
    void scrollToRange(MergeTextView* pane, qsizetype start, qsizetype end);
    void setupPane(MergeTextView* view, krel::MergeConflictPart mode);

    QPointer<krel::RepositoryController> repositoryController_;
    MergerLayoutOrientation orientation_ = MergerLayoutOrientation::horizontal;
    bool loaded_ = false;
    bool updateInProgress_ = false;
    MergeTextView* scrollingDriver_ = nullptr;
    // Where the conflict keys last put a caret.
    std::pair<MergeTextView*, qsizetype> conflictCaret_{nullptr, 0};

    QToolButton* layoutOrientationButton_;
    QLabel* resolvedLabel_;
    QLabel* mergeStatusLabel_;
    QLabel* editingAllowedLabel_;
    QToolButton* previousButton_;
    QToolButton* nextButton_;
    MergerSelectAllCheckbox* allLocalCheckbox_;
    MergerSelectAllCheckbox* allRemoteCheckbox_;
    MergeSourceTextView* localTextView_;
    MergeSourceTextView* remoteTextView_;
    MergeTextView* resultTextView_;
    QSplitter* mergeSplitView_;
    QWidget* sourcesRow_;
    QWidget* verticalResultContainer_;
    krel::BusyIndicator* busyIndicator_;
    FileMergeView* fileMergeView_;
};

} // namespace krel
