/*
 * Keeps the loaded state of one repository and announces each change by signal, so that views read
 * the new state back through the getters. The setters store the new value first and emit
 * afterwards. Naming and new data need both a job queue and a git module. Setting the queue does
 * not compute the name, so the queue has to be in place before setGitModule, or
 * updateRepositoryName has to be called again after it. A refresh is handed to the refresh
 * command, and its failures pass through showRefreshError, which holds back repeats.
 */
#include "RepositoryTab/RepositoryDocument.h"

#include "CoreBindings/Walks/CommitGraphCache.h"
#include "RepositoryTab/RefreshRepositoryCommand.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "Jobs/JobQueue.h"
#include "platform/UserDefaults.h"

#include <algorithm>

namespace krel {

// Shared by all documents. The first stamp handed out is 1, above the 0 a new document starts
// with.
std::atomic<uint64_t> RepositoryDocument::statusStamps_{0};

RepositoryDocument::RepositoryDocument(QObject* parent)
    : QObject(parent)
    , refreshRepositoryCommand_(new RefreshRepositoryCommand(this))
{
    // A new alias renames the tab at once.
    connect(&RepositoryList::shared(), &RepositoryList::repositoryInfoChanged, this, [this](const QString& path) {
        // The list is shared, so the signal also comes for other repositories; the path picks out
        // this one.
        if (gitModule_ && gitModule_->path() == path)
            updateRepositoryName();
    });
    // Switching the preference has to show at once: on, it clears the marker; off, it brings back
    // the last known state.
    connect(&UserDefaults::standard(), &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key == PreferenceKey::disableAutomaticStatusUpdate.key)
            updateTabDirtyIndicator();
    });
}

RepositoryDocument::~RepositoryDocument() = default;

QString RepositoryDocument::displayName() const
{
    if (!repositoryName_)
        return {};
    if (parentRepositoryName_)
        return *parentRepositoryName_ + QStringLiteral(": ") + *repositoryName_;
    return *repositoryName_;
}

void RepositoryDocument::setGitModule(GitModulePtr gitModule)
{
    gitModule_ = std::move(gitModule);
    // The cache belongs to one path, so every new module gets a fresh one, and no module means no
    // cache.
    commitGraphCache_ = gitModule_ ? std::make_shared<CommitGraphCache>(gitModule_->path()) : nullptr;
    updateRepositoryName();
    updateTabDirtyIndicator();
}

void RepositoryDocument::updateRepositoryName()
{
    // Without a tab or a repository the names stay as they are and no title is sent.
    if (!jobQueue_ || !gitModule_)
        return;
    const std::optional<QString>& superProjectPath = gitModule_->superProjectPath();
    // Read from the file system only: this runs on the GUI thread.
    GitModulePtr parent = superProjectPath ? krel::GitModule::locate(*superProjectPath) : nullptr;
    if (parent) {
        parentRepositoryName_ = RepositoryList::shared().displayName(parent->path());
    }
    // Inside a parent the title already starts with the parent's name, so the plain display name
    // will do.
    repositoryName_ = parent ? RepositoryList::shared().displayName(gitModule_->path())
                             : RepositoryList::shared().distinguishedName(gitModule_->path());
    emit titleChanged(repositoryName_ ? displayName() : tr("Repository Manager"));
}

void RepositoryDocument::updateTabDirtyIndicator()
{
    // The preference only hides the marker; isWorkingDirectoryDirty keeps its value for other
    // readers.
    emit tabDirtyChanged(isWorkingDirectoryDirty && !UserDefaults::standard().value(PreferenceKey::disableAutomaticStatusUpdate));
}

void RepositoryDocument::refresh(RefreshSelection selection, bool dataFirst, bool userRequested)
{
    refreshRepositoryCommand_->execute(this, std::move(selection), dataFirst, userRequested);
}

void RepositoryDocument::refreshAll(bool dataFirst, bool userRequested)
{
    invalidatedSubdomains = Subdomain::all;
    refresh(RefreshSelection::keep(), dataFirst, userRequested);
}

void RepositoryDocument::setRepositoryData(RepositoryDataPtr data, const RefreshSelection& selection)
{
    // A read that ends after the tab or the repository is gone is dropped here, before it touches
    // anything.
    if (!jobQueue_ || !gitModule_)
        return;
    // Data has loaded, so a failure that comes later is news again, even with the same text.
    shownRefreshErrors_.clear();
    setFolderGone(false);
    repositoryData_ = std::move(data);
    emit repositoryDataReplaced(selection);
    // The views that show the whole data (sidebar, status bar) wait for the rest of the walk.
    if (repositoryData_ && !repositoryData_->firstPageOnly)
        emit repositoryDataUpdated();
}

void RepositoryDocument::setRepositoryStatus(RepositoryStatusPtr status)
{
    repositoryStatus_ = std::move(status);
    // A null status counts as clean.
    isWorkingDirectoryDirty = repositoryStatus_ && repositoryStatus_->changedFilesCount > 0;
    if (!UserDefaults::standard().value(PreferenceKey::disableAutomaticStatusUpdate))
        updateTabDirtyIndicator();
    emit repositoryStatusUpdated();
}

uint64_t RepositoryDocument::nextStatusStamp()
{
    return ++statusStamps_;
}

void RepositoryDocument::applyFullStatus(RepositoryStatusPtr status, uint64_t stamp)
{
    setFolderGone(false);
    // The stamp never goes back: with 7 held, an incoming 5 leaves 7.
    statusStamp_ = std::max(statusStamp_, stamp);
    setRepositoryStatus(std::move(status));
}

std::vector<RepositoryDocument::SubmoduleToUpdate> RepositoryDocument::submodulesToUpdateOnCheckout() const
{
    if (!repositoryData_ || !repositoryStatus_ || !repositoryData_->submodules
        || repositoryData_->submodules->items.empty()
        || !UserDefaults::standard().value(PreferenceKey::updateSubmodulesOnCheckout))
        return {};
    std::vector<SubmoduleToUpdate> submodules;
    for (const Submodule& submodule : repositoryData_->submodules->items) {
        const auto& files = repositoryStatus_->changedFiles;
        // Each submodule is listed whether changed or not; the flag needs a changed file with
        // exactly its path.
        const bool changed = std::any_of(files.begin(), files.end(),
                                         [&](const ChangedFile& file) { return file.path() == submodule.path; });
        submodules.push_back({submodule, changed});
    }
    return submodules;
}

void RepositoryDocument::showError(const ResultError& error)
{
    emit errorOccurred(error);
}

void RepositoryDocument::setFolderGone(bool gone)
{
    // Signals only a real switch, since every successful data load or full status calls this with
    // false.
    if (folderGone_ == gone)
        return;
    folderGone_ = gone;
    emit folderGoneChanged(gone);
}

void RepositoryDocument::showRefreshError(const ResultError& error, bool userRequested)
{
    // Comes before the check for repeats, so the folder's state is right even when the message is
    // held back.
    if (error.kind == ResultError::Kind::gitWorkingDirectoryNotExists)
        setFolderGone(true);
    const QString description = error.description();
    // Failures are told apart by their text, so two with the same description count as one.
    if (!userRequested && shownRefreshErrors_.contains(description))
        return;
    shownRefreshErrors_.insert(description);
    showError(error);
}

} // namespace krel
