/*
 * Runs an LFS pull or an LFS fetch from one chosen remote, with kind_ deciding the texts and the
 * command. The popup mirrors remotes_ entry by entry, while selectedIndex holds the choice that
 * submit uses. The transfer runs as a foreground job on the queue, and its outcome returns to the
 * GUI thread to end the sheet.
 */
#include "RemoteSheets/Lfs/GitLfsTransferController.h"

#include "Git/Commands/Lfs/LfsTransferGitCommands.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QPushButton>

namespace krel {

GitLfsTransferController::GitLfsTransferController(Kind kind, GitModulePtr gitModule, QWidget* parent)
    : RemoteSheet(nullptr, parent), kind_(kind), gitModule_(std::move(gitModule))
{
    setWindowTitle(kind_ == Kind::pull ? tr("LFS Pull") : tr("LFS Fetch"));
    QFormLayout* form = makeForm();
    remotesPopUpButton = new QComboBox(contentView());
    form->addRow(kind_ == Kind::pull ? tr("Pull LFS files from:") : tr("Fetch LFS files from:"), remotesPopUpButton);
    submitButton->setText(kind_ == Kind::pull ? tr("Pull") : tr("Fetch"));
    // activated reports only choices made by the user, so filling the popup in code leaves
    // selectedIndex alone.
    connect(remotesPopUpButton, &QComboBox::activated, this, [this](int index) { selectedIndex = index; });
    reloadRemotes();
}

void GitLfsTransferController::refresh(bool)
{
    reloadRemotes();
}

void GitLfsTransferController::reloadRemotes()
{
    remotesPopUpButton->clear();
    const auto read = readRemotes(*gitModule_);
    if (!read.ok()) {
        remotes_.clear();
        endWithError(read.error());
        return;
    }
    remotes_ = read.value();
    fillRemotes(remotesPopUpButton, remotes_);
    // A reload goes back to "origin" whenever it exists, even if the user had picked another
    // remote. Otherwise the previous index stays if it still fits: index 2 with two remotes shows
    // no selection, and submit then refuses it too.
    if (const int origin = indexOfRemote(remotes_, QStringLiteral("origin")); origin >= 0)
        selectedIndex = origin;
    remotesPopUpButton->setCurrentIndex(selectedIndex < int(remotes_.size()) ? selectedIndex : -1);
}

void GitLfsTransferController::submit()
{
    if (selectedIndex < 0 || size_t(selectedIndex) >= remotes_.size())
        return;
    const QString remote = remotes_[size_t(selectedIndex)]->name();
    const QString name = (kind_ == Kind::pull ? QStringLiteral("LFS Pull ") : QStringLiteral("LFS Fetch ")) + remote;
    const std::shared_ptr<JobQueue> queue = jobQueue();
    // Without a queue no job is created, and endScheduled receives null in its place.
    if (!queue) {
        endScheduled(nullptr, name);
        return;
    }
    QPointer<GitLfsTransferController> self(this);
    queue->schedule(std::make_shared<Job>(
        name, Job::foreground,
        [self, kind = kind_, module = gitModule_, remote](const std::shared_ptr<JobMonitor>& monitor) {
            auto outcome = std::make_shared<GitResult<std::monostate>>(
                kind == Kind::pull ? pullLfsFiles(*module, remote, monitor)
                                   : LfsFetchGitCommand::execute(*module, remote, monitor));
            QMetaObject::invokeMethod(QCoreApplication::instance(), [self, outcome] {
                // A sheet the user cancelled meanwhile drops the outcome.
                if (!self)
                    return;
                self->result =
                    outcome->ok() ? KrelSheetResult::success() : KrelSheetResult::failure(outcome->error());
                self->endSheet();
            }, Qt::QueuedConnection);
        }));
}

} // namespace krel
