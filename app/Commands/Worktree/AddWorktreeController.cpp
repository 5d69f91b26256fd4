/*
 * Runs a sheet that takes a local branch and a folder and has git create a linked worktree there.
 * The branch and worktree lists together decide which branches are free: fillBranches shows them,
 * and rereadBranches replaces them when the window becomes active or git has refused. A change of
 * branch or path updates the submit button, and submit asks isInputValid once more before starting
 * the job. The job reaches the sheet only through its handle, and after success it queues the
 * opening of a tab.
 */
#include "Commands/Worktree/AddWorktreeController.h"

#include "Appearance/Theme.h"
#include "Sheets/Tabs/RepositoryTabs.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Git/Commands/References/ReadReferences.h"
#include "Git/Commands/Repository/Repository.h"
#include "Git/Commands/WorkingDirectory/Worktrees.h"
#include "Sheets/OnDisk/NewFolderCheck.h"
#include "Sheets/OnDisk/TypedFolder.h"
#include "Git/Text/PathHelpers.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace krel {

AddWorktreeController::AddWorktreeController(GitModulePtr gitModule, std::vector<Worktree> worktrees,
                                             QList<std::shared_ptr<const LocalBranch>> localBranches, QWidget* parent)
    : BranchJobSheet(parent), gitModule_(std::move(gitModule)), worktrees_(std::move(worktrees)),
      localBranches_(std::move(localBranches))
{
    auto* column = makeColumn(true);
    submitButton->setText(QStringLiteral("Create"));
    messageLabel = makeTitleLabel(tr("Add Worktree"));
    branchesPopUpButton = new QComboBox(contentView());
    pathTextField = new QLineEdit(contentView());
    browseButton = new QPushButton(tr("Choose…"), contentView());
    finalPathHintTextField = new QLabel(contentView());
    finalPathHintTextField->setTextInteractionFlags(Qt::TextSelectableByMouse);
    finalPathHintTextField->setWordWrap(true);
    folderCheck_ = new NewFolderCheck(this);
    // An answer can come after isInputValid has returned, so the button is updated again when it
    // does.
    connect(folderCheck_, &NewFolderCheck::answered, this, [this] { updateSubmitButton(); });
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(pathTextField, 1);
    pathRow->addWidget(browseButton);
    column->addWidget(messageLabel);
    column->addWidget(fieldLabel(tr("Branch:"), branchesPopUpButton));
    column->addWidget(branchesPopUpButton);
    column->addWidget(fieldLabel(tr("Folder:"), pathTextField));
    column->addLayout(pathRow);
    column->addWidget(finalPathHintTextField);
    column->addStretch(1);
    resize(560, 220);

    // The first fill and the proposed path come before the connections below, so their handlers do
    // not run while the sheet is being set up.
    refresh(false);
    updatePath(QFileInfo(gitModule_->path()).path());
    updateSubmitButton();
    connect(branchesPopUpButton, &QComboBox::currentIndexChanged, this, [this] {
        // Keeps the parent of the typed folder and replaces its last part. In a repository folder
        // "app" with "/src/app-main" typed, choosing the branch "fix/login" proposes
        // "/src/app-fix-login".
        updatePath(QFileInfo(QDir::cleanPath(typedPath())).path());
        updateSubmitButton();
    });
    connect(pathTextField, &QLineEdit::textChanged, this, [this] {
        // Comes before the button update, so that the new path is not judged by what was found for
        // the former one.
        folderCheck_->forget();
        finalPathHintTextField->setText(typedPath().isEmpty() ? QString() : "Creates " + targetPath());
        updateSubmitButton();
    });
    // The proposed path was set before textChanged was connected, so the first hint has to be
    // written here.
    finalPathHintTextField->setText("Creates " + targetPath());
    connect(browseButton, &QPushButton::clicked, this, [this] { selectParentDirectory(); });
}

// A worktree on a branch has the full reference, such as "refs/heads/main", as its headString, so
// the comparison uses fullReference and not the short name. A detached worktree has no such
// reference there and holds no branch.
QString AddWorktreeController::holderOf(const LocalBranch& branch) const
{
    const auto folderName = [](const QString& path) {
        // Cleaning removes a trailing "/", which would leave the file name empty. The root folder
        // has no name even then, so the path itself is returned, as an empty answer would mean
        // that the branch is free.
        const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
        return name.isEmpty() ? path : name;
    };
    for (const Worktree& worktree : worktrees_)
        if (worktree.headString == branch.fullReference())
            return folderName(worktree.path);
    // Without linked worktrees none is listed, yet the checked-out branch is taken all the same.
    return branch.isActive() ? folderName(gitModule_->path()) : QString();
}

std::shared_ptr<const LocalBranch> AddWorktreeController::selectedBranch() const
{
    const int index = branchesPopUpButton->currentIndex();
    // Row n of the pop-up stands for localBranches_[n]. This holds because fillBranches adds a row
    // for every branch in list order and disables the taken ones instead of leaving them out. An
    // empty pop-up has index -1 and gives null.
    return index >= 0 && index < localBranches_.size() ? localBranches_[index] : nullptr;
}

QString AddWorktreeController::typedPath() const { return pathTextField->text(); }

void AddWorktreeController::refresh(bool keepInput)
{
    if (!keepInput)
        fillBranches(QString());
    updateSubmitButton();
}

void AddWorktreeController::fillBranches(const QString& selected)
{
    // Clearing and refilling changes the current index. Unblocked, that signal would call
    // updatePath and overwrite the folder the user typed.
    QSignalBlocker blocker(branchesPopUpButton);
    branchesPopUpButton->clear();
    const QIcon icon = Theme::image(Theme::shared().resourceBranch);
    auto* model = qobject_cast<QStandardItemModel*>(branchesPopUpButton->model());
    for (const auto& branch : localBranches_) {
        const QString holder = holderOf(*branch);
        branchesPopUpButton->addItem(icon, holder.isEmpty() ? branch->name() : branch->name() + " ← " + holder);
        // Disabling only stops the user from picking the row. It can still be the current one, for
        // Qt selects the first row added to an empty pop-up, so isInputValid checks the holder as
        // well.
        if (!holder.isEmpty() && model)
            model->item(branchesPopUpButton->count() - 1)->setEnabled(false);
        if (branch->name() == selected)
            branchesPopUpButton->setCurrentIndex(branchesPopUpButton->count() - 1);
    }
}

void AddWorktreeController::rereadBranches()
{
    const int read = ++branchReads_;
    runInBackground(QStringLiteral("Read branches and worktrees"),
                    [this, read, module = gitModule_](const std::shared_ptr<JobMonitor>&) -> std::function<void()> {
                        // This part only reads from git into shared results. The sheet's lists and
                        // widgets are left to the function it returns.
                        auto worktrees = std::make_shared<GitResult<std::vector<Worktree>>>(git::worktrees::list(*module));
                        auto references = std::make_shared<GitResult<QList<ReferencePtr>>>(
                            git::references::list(*module, Subdomain::branches));
                        return [this, read, worktrees, references] {
                            // With reads 1 and 2 under way branchReads_ is 2, so the result of
                            // read 1 is dropped even if it ends last. If either list could not be
                            // read, both old ones stay, so the two always come from the same read.
                            if (read != branchReads_ || !worktrees->ok() || !references->ok())
                                return;
                            // Taken before the list is replaced, since the current row is an index
                            // into the old list. The name then finds the branch again, whatever
                            // its new position.
                            const auto chosen = selectedBranch();
                            worktrees_ = worktrees->value();
                            localBranches_.clear();
                            for (const ReferencePtr& reference : references->value())
                                if (auto local = std::dynamic_pointer_cast<const LocalBranch>(reference))
                                    localBranches_.append(std::move(local));
                            fillBranches(chosen ? chosen->name() : QString());
                            recheckKeepingRefusal([this] { updateSubmitButton(); });
                        };
                    });
}

// With the home folder "/home/me", "~/wt" becomes "/home/me/wt", as mid(1) keeps the slash. Other
// names that begin with "~" are left as typed. The hint, the validation and the job all use this
// result, so the folder shown is the folder created.
QString AddWorktreeController::targetPath() const
{
    QString typed = typedPath();
    // "~" is the home folder, as in a shell: a folder named "~" beside the repository is never meant.
    if (typed == u"~" || typed.startsWith(QStringLiteral("~/")))
        typed = QDir::homePath() + typed.mid(1);
    // A relative path starts where the proposed one does: beside the repository.
    const QString parent = QFileInfo(QDir::cleanPath(gitModule_->path())).path();
    return typedFolder(parent, typed);
}

bool AddWorktreeController::isInputValid() const
{
    // The method is const but also writes the status row. Hiding the row first means that a
    // missing branch or an empty path is refused without a message and without a leftover one.
    auto* self = const_cast<AddWorktreeController*>(this);
    self->setStatus(SheetStatus::hidden);
    const auto branch = selectedBranch();
    if (!branch)
        return false;
    if (const QString holder = holderOf(*branch); !holder.isEmpty()) {
        self->setStatus(SheetStatus::error,
                        "'" + branch->name() + "' is checked out in '" + holder + "' already. Choose another branch.");
        return false;
    }
    const QString typed = typedPath();
    if (typed.trimmed().isEmpty())
        return false;
    if (typed != typed.trimmed()) {
        self->setStatus(SheetStatus::error, QStringLiteral("A folder name cannot begin or end with a space"));
        return false;
    }
    const QString workTree = QDir::cleanPath(gitModule_->path());
    const QString target = targetPath();
    // The added "/" limits the match to folders inside the work tree: for "/src/app" it refuses
    // "/src/app/wt" but lets the sibling "/src/app-fix" pass.
    if (target == workTree || target.startsWith(workTree + u'/')) {
        self->setStatus(SheetStatus::error, QStringLiteral("A worktree cannot be inside the repository's folder"));
        return false;
    }
    // A value is the text of a refusal; without one the input counts as valid.
    const auto folder = folderCheck_->check(target);
    if (folder)
        self->setStatus(SheetStatus::error, *folder);
    return !folder;
}

void AddWorktreeController::updatePath(const QString& parentDirectory)
{
    const auto branch = selectedBranch();
    if (!branch)
        return;
    QString name = branch->name();
    // A "/" in the branch name would otherwise nest folders: "fix/login" would give
    // "app-fix/login" instead of "app-fix-login".
    name.replace('/', '-');
    pathTextField->setText(QDir(parentDirectory).filePath(QFileInfo(gitModule_->path()).fileName() + "-" + name));
}

void AddWorktreeController::selectParentDirectory()
{
    auto* panel = new QFileDialog(this);
    panel->setFileMode(QFileDialog::Directory);
    panel->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // The dialog picks the parent and not the worktree folder itself, so it starts one level above
    // the typed path. Choosing "/work" then proposes "/work/app-main" for the branch "main".
    panel->setDirectory(QFileInfo(QDir::cleanPath(typedPath())).path());
    connect(panel, &QFileDialog::finished, this, [this, panel](int answer) {
        // Each opening creates a new dialog. It is released with deleteLater because this handler
        // still runs inside its signal and reads selectedFiles below.
        panel->deleteLater();
        if (answer == QDialog::Accepted && !panel->selectedFiles().isEmpty())
            updatePath(panel->selectedFiles().constFirst());
    });
    panel->open();
}

void AddWorktreeController::submit()
{
    const auto branch = selectedBranch();
    if (longOperationInProgress || !branch || !isInputValid())
        return;
    // Absolute and without a trailing "/", so that git never reads it as an option.
    const QString path = targetPath();
    const SheetHost* host = SheetHost::of(this);
    RepositoryTabs* tabs = host ? host->repositoryTabs() : nullptr;
    // The job captures plain values and not the sheet. Whatever has to touch the sheet goes
    // through the handle.
    startJob(QStringLiteral("Add Worktree"), Job::foreground,
             [module = gitModule_, path, name = branch->name(), tabs](const Handle& sheet,
                                                                const std::shared_ptr<JobMonitor>& monitor) {
                 const auto added =
                     git::worktrees::add(*module, path, name, monitor);
                 if (!added.ok()) {
                     // The sheet comes back as typed, with git's reason, and offers the branches as they are now.
                     sheet.refuse(*monitor, added.error());
                     sheet.post([](BranchJobSheet& shown) { static_cast<AddWorktreeController&>(shown).rereadBranches(); });
                     return;
                 }
                 monitor->succeed("Created worktree for '" + name + "'");
                 // The worktree exists by now, so a failure here ends the sheet with an error but
                 // does not remove the folder.
                 const auto opened = git::repository::open(path);
                 if (!opened.ok()) {
                     sheet.end(KrelSheetResult::failure(opened.error()));
                     return;
                 }
                 // Queued on the application object, so the tab opens from its event loop and does
                 // not depend on the sheet, which ends right after.
                 QMetaObject::invokeMethod(
                     QCoreApplication::instance(),
                     [tabs, path] {
                         if (tabs)
                             tabs->open(path, nullptr);
                     },
                     Qt::QueuedConnection);
                 sheet.end(KrelSheetResult::success());
             });
}

void AddWorktreeController::changeEvent(QEvent* event)
{
    BranchJobSheet::changeEvent(event);
    // ActivationChange is sent when the window loses activation as well as when it gains it;
    // isActiveWindow picks the gain. While the job runs, the lists are left alone.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !longOperationInProgress)
        rereadBranches();
}

QWidget* AddWorktreeController::refusableField() const
{
    return pathTextField;
}

} // namespace krel
