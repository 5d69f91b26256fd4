#pragma once

#include "Git/Commands/Remotes/Push.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Remotes/Remote.h"
#include "Commands/CommandSupport.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "Sheets/KrelSheetController.h"
#include "Sheets/Tabs/WeakSheetHost.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QFormLayout;

namespace krel {

class GitConfig;
class Job;
class RepositoryDocument;
class SheetHost;

// What the remote sheets share: the repository they work for, their remote pop-up and how they
// end once their job is scheduled.
class RemoteSheet : public KrelSheetController {
    Q_OBJECT
public:
    // The remotes and branches a sheet offers, read together off the GUI thread.
    struct Branches {
        std::vector<RemotePtr> remotes;
        QList<LocalBranchPtr> localBranches;   // in git's order
        QList<RemoteBranchPtr> remoteBranches; // of every remote, in git's order
        git::remotes::PushRemotes pushRemotes; // what the push sheet proposes
        std::optional<ResultError> error;

        static Branches read(const GitModule& gitModule);
    };

    // The remotes of the repository's configuration (the main repository's for a linked
    // worktree), sorted by name with digit runs compared by value. Reads the disk: never on the
    // GUI thread.
    static GitResult<std::vector<RemotePtr>> readRemotes(const GitModule& gitModule);
    static std::vector<RemotePtr> remotesOf(const GitConfig& config);
    static int indexOfRemote(const std::vector<RemotePtr>& remotes, const QString& name);
    // One item per remote with its hosting service's image.
    static void fillRemotes(QComboBox* popUp, const std::vector<RemotePtr>& remotes);
    // As fillRemotes with the remote at `selected` chosen; with no remote, one "Add Remote…" item,
    // shown chosen so that the pop-up never reads empty, which openAddRemoteIfChosen() answers.
    static void fillRemotesOfferingAdd(QComboBox* popUp, const std::vector<RemotePtr>& remotes, int selected);
    static QIcon branchIcon();
    // The remote of the pop-up's current item; none while nothing is chosen.
    static RemotePtr chosenRemote(const QComboBox* popUp, const std::vector<RemotePtr>& remotes);
    // Reads the configuration off the GUI thread, then refills the pop-up and `remotes` (a
    // member of the sheet) and selects, the first that exists: the remote selected before (with
    // `keepSelection`), else `preferred`; "origin"; the first remote. The submit button stays
    // disabled until then and follows the pop-up's choice.
    void refillRemotes(QComboBox* popUp, GitModulePtr gitModule, std::vector<RemotePtr>& remotes,
                       bool keepSelection, const RemotePtr& preferred);

    // True once the sheet's first read has been delivered into its controls.
    bool isLoaded() const { return loaded_; }
    // Escape and the close box stop a job the sheet waits for; its end then ends the sheet.
    void cancelSheet() override;

signals:
    void loaded();

protected:
    explicit RemoteSheet(SheetHost& host, QWidget* parent = nullptr);
    // For a sheet that works on a repository of its own, with no tab to refresh.
    explicit RemoteSheet(QWidget* parent = nullptr);

    // The state of the repository the sheet works for; null once its tab went or shows another.
    RepositoryDocument* document() const;
    // Runs `request` on the sheet's tab while the sheet waits, its controls disabled and Cancel
    // stopping the job. A failure after which `module` is as it was gives the sheet back as typed,
    // with git's reason (none after a sign-in prompt the user turned down); any other end runs the
    // request's completion and ends the sheet.
    void runWhileShown(const GitModulePtr& module, CommandSupport::JobRequest request);

    // What git refused may be news to the sheet too: it reads what it checks again.
    virtual void rereadAfterRefusal() {}

    // The form right of the application icon, above the status row.
    QFormLayout* makeForm();
    // A pop-up of the form, filled after the sheet is shown: sized for a typical name and grown
    // with the sheet, never to the width of what it held when first shown.
    QComboBox* makePopUp();
    void updateSubmitButton();
    // Ends with success when the job is there, else with the error that it could not start.
    void endScheduled(const std::shared_ptr<Job>& job, const QString& jobName);
    // A configuration or reference list that cannot be read ends a shown sheet with the error.
    void endWithError(const ResultError& error);
    // The remote sheet in add mode on top of this one; once it ended the tab reloads its remotes
    // and branches, then `reload` runs while this sheet exists.
    void showAddRemoteSheet(std::function<void()> reload);
    // When `index` of a pop-up filled by fillRemotesOfferingAdd() is its "Add Remote…" item,
    // clears the choice and shows the add-remote sheet as showAddRemoteSheet() does; true then.
    bool openAddRemoteIfChosen(QComboBox* popUp, const std::vector<RemotePtr>& remotes, int index,
                               std::function<void()> reload);
    // `Branches::read` off the GUI thread, shown as in progress; `deliver` gets them while the
    // sheet exists. Without a repository nothing is read.
    void loadBranches(std::function<void(Branches)> deliver);
    // `readRemotes` off the GUI thread; `deliver` gets the remotes while the sheet exists, or
    // the sheet ends with the error of a configuration that cannot be read.
    void loadRemotes(GitModulePtr gitModule, std::function<void(std::vector<RemotePtr>)> deliver);
    // The submit button follows the input again, and waiters learn that the read has arrived.
    void markLoaded();
    // `work` off the GUI thread; `deliver` gets its answer on the GUI thread while the sheet exists.
    template <class T>
    void load(std::function<T()> work, std::function<void(T&&)> deliver);

    WeakSheetHost host_;

private:
    // Takes input again after a refusal, which it shows as the error window would, or after a
    // sign-in prompt the user turned down.
    void takeInputAgain(const ResultError& reason);
    void loadErased(std::function<std::shared_ptr<void>()> work, std::function<void(std::shared_ptr<void>)> deliver);

    bool loaded_ = false;
    std::weak_ptr<Job> waitedJob_;
    QPointer<QWidget> keysBeforeRun_;
};

template <class T>
void RemoteSheet::load(std::function<T()> work, std::function<void(T&&)> deliver)
{
    loadErased([work = std::move(work)] { return std::shared_ptr<void>(std::make_shared<T>(work())); },
               [deliver = std::move(deliver)](std::shared_ptr<void> value) {
                   deliver(std::move(*std::static_pointer_cast<T>(value)));
               });
}

} // namespace krel
