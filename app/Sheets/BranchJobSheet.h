#pragma once

#include "Git/Commands/Submodules/Submodules.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"
#include "Jobs/Job.h"
#include "Sheets/KrelSheetController.h"
#include "Sheets/LossConfirmation.h"

#include <QStringList>

#include <QPointer>

class QLabel;
class QLineEdit;
class QVBoxLayout;

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace krel {

class ReferencesOnDisk;

// A sheet that runs its git work as one job on its window's queue while it stays open, and that
// the job ends. Jobs hold it weakly: texts for a sheet that is gone are dropped.
class BranchJobSheet : public KrelSheetController {
    Q_OBJECT
public:
    explicit BranchJobSheet(QWidget* parent = nullptr);
    ~BranchJobSheet() override;

    // A handle the job's thread may keep and use after the sheet is gone.
    class Handle {
    public:
        bool exists() const { return alive_->load(); }
        void showStatus(const QString& text) const;
        // Ends the sheet with `result` on the main thread.
        void end(KrelSheetResult result) const;
        // Runs `action` on the main thread while the sheet still exists.
        void post(std::function<void(BranchJobSheet&)> action) const;
        // Git refused what was typed: the job fails with git's reason, and the sheet takes input
        // again, keeping it, and shows that reason. After a sign-in prompt the user turned down
        // the job stays cancelled and the sheet takes input again with nothing to read.
        void refuse(JobMonitor& monitor, const ResultError& reason) const;
        // Ends the sheet with `outcome`, but a failure that gives the input back (givesInputBack)
        // after which `changedNothing` holds is a refusal: there is nothing to show in the window
        // yet, and the input may be mended.
        void endOrRefuse(JobMonitor& monitor, const GitResult<std::monostate>& outcome,
                         const std::function<bool()>& changedNothing) const;
        // The same for a job that made its own result: an error is a refusal while `changedNothing` holds.
        void endOrRefuse(JobMonitor& monitor, const KrelSheetResult& result,
                         const std::function<bool()>& changedNothing) const;

    private:
        friend class BranchJobSheet;
        QPointer<BranchJobSheet> sheet_;
        std::shared_ptr<std::atomic_bool> alive_;
    };

    // Ends the sheet after an operation that may have moved HEAD, whatever its outcome: updates the
    // submodules (when there are any), then ends with the operation's failure first, the update's
    // second, else success. A failure after which `changedNothing` holds moved nothing: the sheet
    // takes input again, as endOrRefuse does.
    static void finishOperation(const Handle& sheet, const GitModule& module, const GitResult<std::monostate>& operation,
                                const SubmodulesToUpdate& submodules, const std::shared_ptr<JobMonitor>& monitor,
                                const std::function<bool()>& changedNothing);
    // Takes deleted references out of the pinned list and the branch filter, on the main thread
    // and on the live settings, so that nothing changed meanwhile is lost.
    static void forgetReferences(const GitModulePtr& module, const QStringList& fullReferences);

protected:
    // The field git may refuse, focused when the sheet takes input again after a refusal: by
    // default the name field checked against the references on disk, else the safe answer of a
    // sheet that destroys, else Submit.
    virtual QWidget* refusableField() const;
    // Once, when the sheet is first shown on its window (its job queue is known from then on).
    virtual void sheetDidAppear() {}
    // Runs `assess` off the GUI thread, then `proceed`: at once when nothing would be lost, else
    // only once the user confirmed the loss it names. A failed assessment is shown and nothing runs.
    void proceedUnlessLoss(const QString& name, LossConfirmation::Assessment assess, std::function<void()> proceed);
    // Runs `work` as an unlisted job on the window's queue; the closure it returns runs on the main
    // thread while the sheet still exists. Without a queue nothing runs.
    void runInBackground(const QString& name,
                         std::function<std::function<void()>(const std::shared_ptr<JobMonitor>&)> work);
    void showEvent(QShowEvent* event) override;
    // Escape and the close box cannot leave a job running unseen: its outcome ends the sheet.
    void cancelSheet() override;

    // Disables every control, Submit and Cancel included, and schedules the job; without a
    // job queue the sheet ends with an error instead of staying disabled.
    void startJob(const QString& name, uint8_t flags, std::function<void(const Handle&, const std::shared_ptr<JobMonitor>&)> action);
    // The same, but Cancel (and Escape) stay for stopping the job, whose action then ends the sheet:
    // for work git undoes itself when stopped. The modal sheet hides the toolbar's own cancel.
    void startCancelableJob(const QString& name, uint8_t flags,
                            std::function<void(const Handle&, const std::shared_ptr<JobMonitor>&)> action);
    Handle handle();
    // The sheet's bold title, in its content view.
    QLabel* makeTitleLabel(const QString& text);
    // The status row (beside the application icon when asked) and the column of the content view.
    QVBoxLayout* makeColumn(bool withIcon);
    // Submit enabled exactly while no job runs and the input is valid.
    void updateSubmitButton();
    // The sheet checks a new name against the references on disk, `loaded` until the first read
    // ends: they are read again whenever `field` changes, and once more before the job starts,
    // which waits unless the input is still valid.
    void checkNamesOnDisk(const GitModulePtr& gitModule, QStringList loaded, QLineEdit* field);
    // The full names of the references as last read; empty without checkNamesOnDisk.
    QStringList referencesOnDisk() const;
    // Wide enough for a problem to read beside the buttons: at its own small size a sheet of one
    // name field wrapped it word by word and squeezed the field to a sliver. Without a height, its own.
    void resizeWideForProblems(std::optional<int> height = std::nullopt);

private:
    // Takes input again; `reason`, when given, is shown as the refusal.
    void resumeInput(const std::optional<QString>& reason);
    void queueJob(const QString& name, uint8_t flags, bool cancelable,
                  std::function<void(const Handle&, const std::shared_ptr<JobMonitor>&)> action);
    void scheduleJob(const QString& name, uint8_t flags, bool cancelable,
                     std::function<void(const Handle&, const std::shared_ptr<JobMonitor>&)> action);

    bool appeared_ = false;
    bool jobRunning_ = false;
    unsigned jobRuns_ = 0;
    std::weak_ptr<JobMonitor> cancelableJob_;
    QPointer<ReferencesOnDisk> referencesOnDisk_;
    QPointer<QLineEdit> checkedNameField_;
    std::shared_ptr<std::atomic_bool> alive_ = std::make_shared<std::atomic_bool>(true);
};

} // namespace krel
