/*
 * Asks for a URL and a folder, judges both as they change, and adds the submodule in a cancelable
 * job. The URL suggests the folder name, and each change of either field discards the earlier disk
 * check, then renews the button state and the path hint. isInputValid() goes from checks on the
 * text alone to the one on disk, and submit() runs it again before starting. The job works on
 * copies of the fields and either ends the sheet or hands it back with git's refusal.
 */
#include "Commands/Submodule/AddSubmoduleController.h"

#include "Git/Refs/NewNameCheck.h"
#include "Sheets/OnDisk/NewFolderCheck.h"
#include "Sheets/OnDisk/TypedFolder.h"

#include "Git/Commands/Remotes/Clone.h"
#include "Git/Commands/Submodules/Submodules.h"
#include "Git/Remotes/CloneFolderName.h"
#include "Git/Remotes/RepositoryUrl.h"

#include <QApplication>

#include <algorithm>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

namespace {

struct AddSubmoduleJob {
    GitModulePtr gitModule;
    QString url;
    QString folder;
    bool update = false;

    // Empty when git refused the submodule: the sheet then takes its input again as typed.
    std::optional<KrelSheetResult> run(const BranchJobSheet::Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) const
    {
        const auto added = git::submodules::add(*gitModule, url, folder, monitor);
        // Cancellation is looked at before the result, so an error reported by a stopped add ends
        // the sheet as canceled and is not shown as a refusal.
        if (monitor->isCanceled())
            return KrelSheetResult::cancel();
        if (!added.ok()) {
            sheet.refuse(*monitor, added.error());
            return std::nullopt;
        }
        if (!update)
            return KrelSheetResult::success();
        sheet.showStatus(QStringLiteral("Updating submodules..."));
        // Limited to the new folder. A failure from here on ends the sheet instead of refusing the
        // input: the submodule has been added by now, and the same input could not be submitted
        // again.
        const auto updated = git::submodules::updateRecursively(*gitModule, folder, monitor);
        if (monitor->isCanceled())
            return KrelSheetResult::cancel();
        return updated.ok() ? KrelSheetResult::success() : KrelSheetResult::failure(updated.error());
    }
};

} // namespace

AddSubmoduleController::AddSubmoduleController(GitModulePtr gitModule, QStringList submodulePaths, QWidget* parent)
    : BranchJobSheet(parent), gitModule_(std::move(gitModule)), submodulePaths_(std::move(submodulePaths))
{
    auto* column = makeColumn(true);
    submitButton->setText(QStringLiteral("Add Submodule"));
    messageLabel = makeTitleLabel(tr("Add Submodule"));
    repositoryUrlTextField = new QLineEdit(contentView());
    folderPathTextField = new QLineEdit(contentView());
    finalPathHintTextField = new QLabel(contentView());
    finalPathHintTextField->setTextInteractionFlags(Qt::TextSelectableByMouse);
    updateSubmoduleCheckbox = new QCheckBox(tr("Update submodules"), contentView());
    updateSubmoduleCheckbox->setChecked(true);
    folderCheck_ = new NewFolderCheck(this);
    // The disk check can answer after isInputValid() has returned, so the button is worked out
    // again when the answer arrives.
    connect(folderCheck_, &NewFolderCheck::answered, this, [this] { updateSubmitButton(); });
    column->addWidget(messageLabel);
    column->addWidget(fieldLabel(tr("Repository URL:"), repositoryUrlTextField));
    column->addWidget(repositoryUrlTextField);
    column->addWidget(fieldLabel(tr("Folder:"), folderPathTextField));
    column->addWidget(folderPathTextField);
    column->addWidget(finalPathHintTextField);
    column->addWidget(updateSubmoduleCheckbox);
    column->addStretch(1);
    resize(560, 260);

    // Runs before the signals below are connected, so filling the fields triggers none of the
    // handlers. That is why the hint and the button are brought up to date by hand right after.
    fillFromPasteboard();
    updateFinalPathHint();
    updateSubmitButton();
    // textEdited fires for the user's edits but not for setText(). While the URL yields a name,
    // each edit replaces the folder, even one typed by hand; otherwise the folder stays as it is.
    connect(repositoryUrlTextField, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (const auto name = RepositoryUrl(text).repositoryName() ? cloneFolderName(text) : std::nullopt)
            folderPathTextField->setText(*name);
    });
    // textChanged also fires for setText(), so a folder name taken from the URL passes through
    // here too.
    for (QLineEdit* field : {repositoryUrlTextField.data(), folderPathTextField.data()})
        connect(field, &QLineEdit::textChanged, this, [this] {
            // Must precede updateSubmitButton(), or the button could be judged by an answer that
            // belongs to the previous text.
            folderCheck_->forget();
            updateSubmitButton();
            updateFinalPathHint();
        });
}

void AddSubmoduleController::fillFromPasteboard()
{
    if (!repositoryUrlTextField->text().isEmpty())
        return;
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    // Clipboard text that yields no repository name leaves both fields empty. A text that does is
    // put in unchanged; isInputValid() and submit() trim the URL when they read it.
    if (const auto name = RepositoryUrl::asGitReadsIt(text).repositoryName() ? cloneFolderName(text) : std::nullopt) {
        folderPathTextField->setText(*name);
        repositoryUrlTextField->setText(text);
    }
}

// Both paths are cleaned before they are compared, so "." and ".." are resolved. For the
// repository /work/app, "libs/foo" gives "/libs/foo", an empty folder gives "/", and ".." gives
// "/work", the absolute path, because it lies outside.
QString AddSubmoduleController::finalPathHint(const QString& repositoryPath, const QString& folder)
{
    const QString base = QDir::cleanPath(repositoryPath);
    const QString final = QDir::cleanPath(base + "/" + folder.trimmed());
    if (final == base)
        return QStringLiteral("/");
    // The slash in the prefix keeps a sibling such as /work/app2 from counting as a folder inside
    // /work/app.
    if (final.startsWith(base + "/"))
        return final.mid(base.size());
    return final;
}

// Returns the first problem found, or nothing. Containment has to be tested first, since the later
// steps cut the repository's path off the front and would otherwise compare a meaningless
// remainder. The repository folder itself is refused there as well, as it lacks the trailing
// slash.
std::optional<QString> AddSubmoduleController::folderProblem(const QString& repositoryPath, const QString& folder,
                                                             const QStringList& submodulePaths)
{
    const QString base = QDir::cleanPath(repositoryPath);
    const QString final = typedFolder(base, folder);
    if (!final.startsWith(base + "/"))
        return "The folder '" + folder + "' is not inside the repository";
    // git's own submodule add hands the folder to git add with no end of options, which reads one
    // at the top starting with "-" as an option; deeper in the tree it is a path like any other.
    const QString relative = final.mid(base.size() + 1);
    if (relative.startsWith(u'-'))
        return "The folder '" + folder + "' starts with '-'";
    if (folder != folder.trimmed())
        return QStringLiteral("A folder name cannot begin or end with a space");
    if (auto problem = newFolderProblem(final))
        return problem;
    // The slash makes this a comparison of whole path components: with a submodule at libs/foo,
    // the folder libs/foo/bar is inside it, while libs/foobar is not.
    for (const QString& submodule : submodulePaths) {
        if (relative == submodule)
            return "'" + submodule + "' is a submodule already";
        if (relative.startsWith(submodule + u'/'))
            return "The folder '" + folder + "' is inside the submodule '" + submodule + "'";
    }
    return std::nullopt;
}

void AddSubmoduleController::updateFinalPathHint()
{
    const QString folder = folderPathTextField->text().trimmed();
    finalPathHintTextField->setText(finalPathHint(gitModule_->path(), folder));
    // Read as what it is, not as a bare "/".
    finalPathHintTextField->setAccessibleName(tr("Submodule folder: %1").arg(finalPathHintTextField->text()));
    finalPathHintTextField->setToolTip(QDir::cleanPath(gitModule_->path() + "/" + folder));
}

// Although const, this also sets the sheet's status line. The old status is hidden first, so a
// message never outlives the input it was about, and empty fields give false without any message.
bool AddSubmoduleController::isInputValid() const
{
    auto* self = const_cast<AddSubmoduleController*>(this);
    self->setStatus(SheetStatus::hidden);
    const QString url = repositoryUrlTextField->text().trimmed();
    // Kept untrimmed, unlike the URL, so that folderProblem() can refuse outer spaces instead of
    // having them silently removed.
    const QString folder = folderPathTextField->text();
    if (url.isEmpty() || folder.trimmed().isEmpty())
        return false;
    // git would take such a text for an option, or run the command a transport names.
    if (git::remotes::isRefusedUrl(url)) {
        self->setStatus(SheetStatus::error, "'" + url + "' is not a URL Krel adds submodules from");
        return false;
    }
    if (const auto problem = folderProblem(gitModule_->path(), folder, submodulePaths_)) {
        self->setStatus(SheetStatus::error, *problem);
        return false;
    }
    const QString base = QDir::cleanPath(gitModule_->path());
    const QString final = typedFolder(base, folder);
    // folderProblem() has passed by now, so `final` starts with the base and a slash, and the
    // third argument is the path relative to the repository. A returned text is the reason to
    // refuse.
    const auto onDisk = folderCheck_->check(final, base, final.mid(base.size() + 1));
    if (onDisk)
        self->setStatus(SheetStatus::error, *onDisk);
    return !onDisk;
}

void AddSubmoduleController::submit()
{
    // The input is judged again here, so submitting does not rely on the button's state being
    // current.
    if (longOperationInProgress || !isInputValid())
        return;
    // The folder needs no trimming, as isInputValid() has just refused one with outer spaces.
    const AddSubmoduleJob job{gitModule_, repositoryUrlTextField->text().trimmed(), folderPathTextField->text(),
                              updateSubmoduleCheckbox->isChecked()};
    // git removes its half-made clone when stopped, so a slow or stuck clone may be given up.
    startCancelableJob(QStringLiteral("Add Submodule"), Job::foreground, [job](const Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) {
        // An empty result means run() has already handed the refusal to the sheet, which must then
        // stay open and not be ended.
        if (auto result = job.run(sheet, monitor))
            sheet.end(std::move(*result));
    });
}

QWidget* AddSubmoduleController::refusableField() const
{
    return folderPathTextField;
}

} // namespace krel
