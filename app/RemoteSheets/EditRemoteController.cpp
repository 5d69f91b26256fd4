/*
 * Adds a remote or edits an existing one, depending on whether a remote was passed in. refresh
 * reads the repository's remotes and fills the fields; each edit then updates the submit button,
 * the URL field's test status and the submodule check box. submit validates again, packs the Git
 * commands into a job and ends the sheet with its outcome. The job captures its own copies of the
 * input, so it does not depend on the sheet staying open.
 */
#include "RemoteSheets/EditRemoteController.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/Remotes/RemoteSettingsGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/RepositoryUrl.h"
#include "RemoteSheets/RemoteUrlField.h"
#include "RepositoryTab/RepositoryController.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace krel {

EditRemoteController::EditRemoteController(QPointer<RepositoryController> repositoryController, RemotePtr remote,
                                           QWidget* parent)
    : RemoteSheet(std::move(repositoryController), parent), remote_(std::move(remote))
{
    setWindowTitle(remote_ ? tr("Edit Remote") : tr("Add Remote"));
    QFormLayout* form = makeForm();
    informativeLabel = new QLabel(contentView());
    remoteNameTextField = new QLineEdit(contentView());
    urlField = new RemoteUrlField(this);
    // No hosting accounts exist yet, so there is never an account to choose.
    accountsContainer = new QWidget(contentView());
    accountsPopUpButton = new QComboBox(accountsContainer);
    accountsContainer->hide();
    syncCheckBoxContainer = new QWidget(contentView());
    syncCheckBox = new QCheckBox(tr("Change the URL in the superproject's .gitmodules"), syncCheckBoxContainer);
    (new QHBoxLayout(syncCheckBoxContainer))->addWidget(syncCheckBox);
    syncCheckBoxContainer->layout()->setContentsMargins(0, 0, 0, 0);
    // Syncing is the default, but the box matters only for a module inside a superproject.
    syncCheckBox->setChecked(true);
    form->addRow(informativeLabel);
    form->addRow(tr("Name:"), remoteNameTextField);
    form->addRow(tr("URL:"), urlField);
    form->addRow(QString(), accountsContainer);
    form->addRow(QString(), syncCheckBoxContainer);

    // textEdited reports typing but not setText, so refresh can fill the name without triggering
    // inputChanged and does the follow-up updates itself.
    connect(remoteNameTextField, &QLineEdit::textEdited, this, &EditRemoteController::inputChanged);
    connect(urlField, &RemoteUrlField::urlEdited, this, &EditRemoteController::inputChanged);
    connect(urlField, &RemoteUrlField::protocolChosen, this, [this] {
        urlField->updateNetworkProtocolTitle();
        urlField->resetTestStatus();
        updateSyncCheckBox();
        updateSubmitButton();
    });
    // Passing true rereads the remotes but leaves what the user typed.
    connect(urlField, &RemoteUrlField::testReset, this, [this] { refresh(true); });
    connect(urlField, &RemoteUrlField::testFinished, this, [this] { updateSubmitButton(); });
    refresh(false);
}

QString EditRemoteController::name() const
{
    return remoteNameTextField->text().trimmed();
}

// Rereads the remotes so that the check for duplicate names uses the current list; a failed read
// ends the sheet. With keepInput it stops before the part that overwrites name and URL.
void EditRemoteController::refresh(bool keepInput)
{
    if (!repositoryController_ || !repositoryController_->gitModule())
        return;
    const auto read = readRemotes(*repositoryController_->gitModule());
    if (!read.ok()) {
        endWithError(read.error());
        return;
    }
    remotes_ = read.value();
    urlField->resetTestStatus();
    if (keepInput) {
        updateSubmitButton();
        return;
    }
    if (!remote_) {
        submitButton->setText(tr("Add New Remote"));
        informativeLabel->setText(tr("Add new remote repository reference"));
        remoteNameTextField->setText(QStringLiteral("origin"));
        // The clipboard is used only if it parses as a URL with a host; other text is ignored.
        const QString pasted = QApplication::clipboard()->text().trimmed();
        if (!pasted.isEmpty()) {
            const RepositoryUrl parsed(pasted);
            if (parsed.host()) {
                // The first remote keeps the name "origin"; once others exist, the host is
                // suggested instead, as "origin" may be taken.
                if (!remotes_.empty())
                    remoteNameTextField->setText(*parsed.host());
                urlField->setUrl(pasted);
            }
        }
    } else {
        submitButton->setText(tr("Edit"));
        informativeLabel->setText(tr("Edit URL of the remote repository"));
        remoteNameTextField->setText(remote_->name());
        urlField->setUrl(remote_->repositoryUrl().rawUrlString());
    }
    urlField->updateNetworkProtocolTitle();
    urlField->updateNetworkProtocolMenu();
    updateSyncCheckBox();
    updateSubmitButton();
}

void EditRemoteController::inputChanged()
{
    updateSubmitButton();
    urlField->resetTestStatus();
    urlField->updateNetworkProtocolTitle();
    urlField->updateNetworkProtocolMenu();
    updateSyncCheckBox();
}

// Offered only while editing a submodule's remote and only once the URL differs from the stored
// one, since otherwise there is nothing to carry over to the superproject.
void EditRemoteController::updateSyncCheckBox()
{
    syncCheckBoxContainer->setVisible(remote_ && repositoryController_ && repositoryController_->gitModule() &&
                                      repositoryController_->gitModule()->superProjectPath() &&
                                      urlField->url() != remote_->repositoryUrl().rawUrlString());
}

// Also clears and sets the status line, hence the const_cast. When editing "origin", an unchanged
// name is accepted only with a different URL, while a new name such as "upstream" is accepted with
// the old URL too, provided no remote in the list has it.
bool EditRemoteController::isInputValid() const
{
    auto* self = const_cast<EditRemoteController*>(this);
    self->hideStatus();
    const QString name = this->name();
    const QString url = urlField->url();
    if (name.isEmpty() || url.isEmpty())
        return false;
    if (const auto refused = RemoteSettingsGitCommand::refusal(name, url)) {
        self->setStatus(SheetStatus::error, *refused);
        return false;
    }
    if (remote_ && name == remote_->name())
        return url != remote_->repositoryUrl().rawUrlString();
    return indexOfRemote(remotes_, name) < 0;
}

// Checks the input again, because the repository may have gone since the button was last updated.
void EditRemoteController::submit()
{
    if (!repositoryController_ || !repositoryController_->gitModule() || !isInputValid())
        return;
    const GitModulePtr module = repositoryController_->gitModule();
    const QString name = this->name();
    const QString url = urlField->url();
    const bool sync = syncCheckBox->isChecked();
    const QString jobName = remote_ ? "Edit '" + remote_->name() + "'" : "Add remote '" + name + "'";
    CommandSupport::JobWork work;
    if (!remote_) {
        work = [module, name, url](const std::shared_ptr<JobMonitor>& monitor) {
            return RemoteSettingsGitCommand::add(*module, name, url, monitor);
        };
    } else {
        // The URL is changed before the name, because the URL command addresses the remote by its
        // old name. A failure returns at once, so the rename is not attempted after it.
        work = [module, remote = remote_, name, url, sync](const std::shared_ptr<JobMonitor>& monitor)
            -> CommandSupport::Outcome {
            if (url != remote->repositoryUrl().rawUrlString()) {
                if (module->superProjectPath() && sync) {
                    const auto superproject = OpenRepositoryGitCommand::execute(*module->superProjectPath());
                    if (!superproject.ok())
                        return superproject.error();
                    // The submodule is named by its path inside the superproject: /work/app and
                    // /work/app/libs/core give libs/core.
                    const QString relative =
                        QDir(superproject.value()->path()).relativeFilePath(module->path());
                    const auto changed =
                        RemoteSettingsGitCommand::setSubmoduleUrl(*superproject.value(), relative, url, monitor);
                    if (!changed.ok())
                        return changed;
                } else if (const auto changed = RemoteSettingsGitCommand::setUrl(*module, remote->name(), url, monitor);
                           !changed.ok()) {
                    return changed;
                }
            }
            if (name != remote->name())
                return RemoteSettingsGitCommand::rename(*module, remote->name(), name, monitor);
            // Reached when the name is unchanged; an empty outcome counts as success.
            return std::monostate{};
        };
    }
    // Set before the button is updated, so that the update already takes the running job into
    // account.
    longOperationInProgress = true;
    updateSubmitButton();
    // The sheet may be deleted while the job runs; the guarded pointer lets the completion
    // callback notice and leave.
    QPointer<EditRemoteController> self(this);
    const auto job = CommandSupport::scheduleJob(
        repositoryController_, jobName, std::move(work),
        [self](RepositoryController*, const CommandSupport::Outcome& outcome, const JobMonitor&) {
            if (!self)
                return;
            self->longOperationInProgress = false;
            self->result = outcome.ok() ? KrelSheetResult::success() : KrelSheetResult::failure(outcome.error());
            self->endSheet();
        });
    // If no job could be scheduled, the sheet is ended from here rather than by the callback.
    if (!job)
        endScheduled(nullptr, jobName);
}

} // namespace krel
