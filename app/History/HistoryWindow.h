#pragma once

#include "Commands/CommandWindowHost.h"
#include "GitValues/ResultError.h"
#include "History/HistoryItem.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QMenu;
class QPushButton;

namespace krel {
class BusyIndicator;
class FallbackView;
class FilepathLabel;
class InputEventHandlerTreeView;

class HistoryDiffView;
class HistoryListModel;
class Job;
class JobQueue;
class RepositoryController;
class RevisionTimelineView;

// The history of a file, a folder or some lines of a file: its revisions in a list beside the
// diff of the selected one (or of two selected ones, in a file's history), over a timeline. The
// history is read once, in a job of the window's own queue, its rows shown as git lists them; so
// is each diff. A spinner and Cancel show while git reads; Cancel or closing the window stops git.
class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    static inline const QString frameAutosaveName = QStringLiteral("HistoryWindow");

    // `repositoryController`: the tab's view, where the window reveals what it shows.
    HistoryWindow(RepositoryController* repositoryController, const FileHistoryWindowInput& input,
                  QWidget* parent = nullptr);
    ~HistoryWindow() override;

    RepositoryController* repositoryController() const { return repositoryController_; }
    const GitModulePtr& gitModule() const { return gitModule_; }
    const FileHistoryMode& mode() const { return mode_; }
    bool isDirectoryMode() const;
    bool isHunkMode() const;
    QString modePath() const;

    InputEventHandlerTreeView* list() const { return list_; }
    const HistoryListModel& model() const { return *model_; }
    HistoryDiffView* diffView() const { return diffView_; }
    RevisionTimelineView* timeline() const { return timeline_; }
    FallbackView* fallbackView() const { return fallbackView_; }
    BusyIndicator* loadingIndicator() const { return loadingIndicator_; }
    QPushButton* cancelLoadButton() const { return cancelLoadButton_; }
    const QStringList& patches() const { return patches_; }
    const std::vector<HistoryItem*>& selectedRevisions() const { return selectedRevisions_; }
    bool isLoaded() const { return loaded_; }
    const std::shared_ptr<JobQueue>& jobQueue() const { return jobQueue_; }

    // The rows a context menu opened on `clicked` acts on: it alone when it is outside the
    // selection, else the selection.
    std::vector<HistoryItem*> rowsForMenu(HistoryItem* clicked) const;
    void openInSeparateWindow(HistoryItem* item);
    void revealInRepositoryWindow(const Sha& sha, const std::optional<QString>& path);
    // Loads the shown diff again, with the diff settings of now.
    void showDiff();

private:
    void loadHistory();
    void revisionsArrived(std::vector<RevisionWithFiles> revisions);
    void historyEnded();
    // Finished, failed or cancelled: the spinner and Cancel go.
    void loadingEnded();
    // The row asked for once it arrived, else the newest one once the history ended.
    void selectArrivedRow();
    void showLoadError(const ResultError& error);
    HistoryItem* itemToSelect(const std::optional<Sha>& sha) const;
    void selectionChanged();
    void updateTimelineMarks();
    void showHunkDiff();

    QPointer<RepositoryController> repositoryController_;
    GitModulePtr gitModule_;
    FileHistoryMode mode_;
    std::optional<Sha> revisionToSelect_;
    ReferencePtr targetReference_;
    std::shared_ptr<JobQueue> jobQueue_;
    std::shared_ptr<Job> historyJob_;
    std::shared_ptr<Job> showDiffJob_;
    QStringList patches_;
    std::vector<HistoryItem*> selectedRevisions_;
    bool loaded_ = false;
    bool awaitingSelection_ = true;

    QLabel* fileIcon_;
    FilepathLabel* pathLabel_;
    QLabel* targetReferenceIcon_;
    QLabel* targetReferenceLabel_;
    RevisionTimelineView* timeline_;
    HistoryListModel* model_;
    InputEventHandlerTreeView* list_;
    FallbackView* fallbackView_;
    HistoryDiffView* diffView_;
    BusyIndicator* loadingIndicator_;
    QPushButton* cancelLoadButton_;
};

} // namespace krel
