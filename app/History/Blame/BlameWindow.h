#pragma once

#include "Commands/CommandWindowHost.h"
#include "Git/History/BlameChunk.h"
#include "Git/History/RevisionWithFiles.h"
#include "GitValues/ResultError.h"
#include "History/Blame/BlameNavigation.h"
#include "History/Blame/BlameRows.h"
#include "platform/DelayedAction.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QStackedWidget;
class QToolButton;

namespace krel {
class FallbackView;
class FilepathLabel;
class SplitTextDiffView;

class BlameTableView;
class BusyIndicator;
class Job;
class JobQueue;
class RepositoryController;
class RevisionTimelineView;

// Who last changed each line of a file: a revision's diff over the whole file beside a table of
// runs of lines by commit, scrolled together; a pop-up and a timeline of the file's revisions,
// and back and forward through the ones visited. Every load runs as a job of the window's own.
class BlameWindow : public QWidget {
    Q_OBJECT
public:
    static inline const QString frameAutosaveName = QStringLiteral("BlameWindow");

    // `repositoryController`: the tab's view, where the window reveals what it shows.
    BlameWindow(RepositoryController* repositoryController, const BlameWindowInput& input, QWidget* parent = nullptr);
    ~BlameWindow() override;

    // Parts the tests drive.
    QComboBox* revisionsPopUp() const { return revisionsPopUp_; }
    QToolButton* backButton() const { return backButton_; }
    QToolButton* forwardButton() const { return forwardButton_; }
    BlameTableView* table() const { return table_; }
    SplitTextDiffView* diffView() const { return diffView_; }
    FallbackView* fallbackView() const { return fallbackView_; }
    RevisionTimelineView* timeline() const { return timeline_; }
    FilepathLabel* pathLabel() const { return pathLabel_; }
    const std::vector<RevisionWithFiles>& revisions() const { return revisions_; }
    const BlameNavigation& navigation() const { return navigation_; }
    bool isBusy() const;
    bool isShowingError() const;
    const std::shared_ptr<JobQueue>& jobQueue() const { return jobQueue_; }
    // How many blames were started, for telling debounced picks apart.
    int blameCount() const { return blameCount_; }

    // Back (false) or forward (true).
    void go(bool forward);
    // The pop-up's pick: blamed 0.1 s after the last one.
    void revisionChosen(int index);
    // The row's context menu; empty when the tab is gone or no row is there.
    std::unique_ptr<QMenu> makeRowMenu(int row);

private:
    struct BlameRun;

    void loadHistory();
    void historyLoaded(std::vector<RevisionWithFiles> history, const Sha& newest);
    void selectRevision(const Sha& sha, const ChangedFile& file);
    // What the first blame shows: the newest revision that changed the file.
    BlameArgs newestArgs(const Sha& newest) const;
    void refreshBlame(const BlameArgs& args);
    void showDiff(const std::shared_ptr<BlameRun>& run, const DiffPtr& diff);
    void applyBlame(const std::shared_ptr<BlameRun>& run, const std::vector<BlameChunk>& chunks, bool complete);
    void updateUndoButtons();
    void setBusy(bool busy);
    void showError(const ResultError& error);
    void showFallback(const QString& message);
    void hideFallback();
    void followLink(int row);
    void openInSeparateWindow(int row);
    void showInRepository(const Sha& sha);
    int indexOf(const Sha& sha) const;
    std::optional<BlameArgs> argsAt(int index) const;

    QPointer<RepositoryController> repositoryController_;
    GitModulePtr gitModule_;
    ChangedFile changedFile_;
    std::optional<Sha> sha_;
    ReferencePtr targetReference_;
    std::shared_ptr<JobQueue> jobQueue_;
    std::shared_ptr<BlameRun> activeRun_;
    std::vector<RevisionWithFiles> revisions_;
    BlameNavigation navigation_;
    DelayedAction<BlameArgs> refreshBlameAction_;
    bool textScrolling_ = false;
    bool tableScrolling_ = false;
    int blameCount_ = 0;

    QLabel* fileIcon_;
    FilepathLabel* pathLabel_;
    BusyIndicator* busyIndicator_;
    QComboBox* revisionsPopUp_;
    QToolButton* backButton_;
    QToolButton* forwardButton_;
    RevisionTimelineView* timeline_;
    QStackedWidget* body_;
    BlameTableView* table_;
    SplitTextDiffView* diffView_;
    FallbackView* fallbackView_;
};

} // namespace krel
