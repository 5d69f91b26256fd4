#pragma once

#include "GitValues/GitResult.h"
#include "Commands/Lfs/Status/LfsFilesModel.h"
#include "Git/Repository/GitModule.h"
#include "Sheets/KrelSheetController.h"

#include <QMap>
#include <QPointer>

#include <memory>

class QPushButton;
class QTableView;

namespace krel {
class FilterTextField;

class Job;

// Lists the repository's Git LFS files with the current locks, filters them and locks or
// unlocks the selected files. Stays open; every load and lock change is a job of the window.
class GitLfsStatusController : public KrelSheetController {
    Q_OBJECT
public:
    explicit GitLfsStatusController(GitModulePtr gitModule, QWidget* parent = nullptr);

    QPointer<FilterTextField> filterTextField;
    QPointer<QTableView> tableView;
    QPointer<QPushButton> lockButton;
    QPointer<QPushButton> unlockButton;

    LfsFilesModel& model() const { return *model_; }
    QStringList selectedPaths() const;
    // With true (a window refresh) nothing happens; with false the locks are loaded again.
    void refresh(bool keepInput) override;
    void reloadFiles();
    void lockSelected();
    void unlockSelected();

signals:
    void locksLoaded();
    void failureShown(KrelSheetController* errorSheet);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadFiles();
    // A locks load whose failure is shown only with `reportFailure`.
    void loadLocks(bool reportFailure);
    // Keeps the selected paths selected when they are still shown.
    void showFiles(std::optional<std::vector<LfsFile>> files);
    void scheduleLockJob(bool lock);
    void showError(const ResultError& error, bool refreshAfter);

    GitModulePtr gitModule_;
    LfsFilesModel* model_;
    QStringList lfsFilePaths_;
    QMap<QString, QString> lfsLocks_; // from the last load that succeeded
    std::shared_ptr<Job> activeRefreshLocksJob_;
    bool started_ = false;
};

} // namespace krel
