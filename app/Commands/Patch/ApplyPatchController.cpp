/*
 * Runs the sheet that applies a patch file. Each change of the path field, typed or chosen in the
 * panel, goes through recheckPath, which updates the error text, the option to create commits and
 * the submit button together. Submitting checks the path again and starts a job that works on
 * copies of the inputs, then ends the sheet or hands the refusal back to it.
 */
#include "Commands/Patch/ApplyPatchController.h"

#include "Git/Commands/ApplyPatch/ApplyPatch.h"
#include "Sheets/OnDisk/RepositoryUnchanged.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

ApplyPatchController::ApplyPatchController(GitModulePtr gitModule, const QString& patchPath, QWidget* parent)
    : BranchJobSheet(parent), gitModule_(std::move(gitModule))
{
    auto* column = makeColumn(true);
    submitButton->setText(QStringLiteral("Apply"));
    messageLabel = makeTitleLabel(tr("Apply Patch"));
    pathTextField = new QLineEdit(contentView());
    browseButton = new QPushButton(tr("Choose…"), contentView());
    createCommitsCheckboxView = new QWidget(contentView());
    createCommitsCheckbox = new QCheckBox(tr("Create commits"), createCommitsCheckboxView);
    createCommitsCheckbox->setChecked(true);
    auto* optionLayout = new QHBoxLayout(createCommitsCheckboxView);
    optionLayout->setContentsMargins(0, 0, 0, 0);
    optionLayout->addWidget(createCommitsCheckbox);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(pathTextField, 1);
    pathRow->addWidget(browseButton);
    column->addWidget(messageLabel);
    column->addWidget(fieldLabel(tr("Patch file:"), pathTextField));
    column->addLayout(pathRow);
    column->addWidget(createCommitsCheckboxView);
    column->addStretch(1);
    resize(560, 190);

    // The initial text is set before the signal is connected, so the explicit call is what brings
    // the sheet into its first state.
    pathTextField->setText(patchPath);
    recheckPath();
    connect(pathTextField, &QLineEdit::textChanged, this, [this] { recheckPath(); });
    connect(browseButton, &QPushButton::clicked, this, [this] { selectPatchFile(); });
}

// Looks for the separator line of a mailbox, "From " with a space. A file that begins with the
// mail header "From:" does not match, nor does one shorter than five bytes.
bool ApplyPatchController::containsCommitHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        logError("Cannot apply patch:\n'" + file.errorString() + "'");
        return false;
    }
    // Only the start matters: a large patch is not read whole on the GUI thread.
    return file.read(5) == "From ";
}

QString ApplyPatchController::trimmedPath() const { return pathTextField->text().trimmed(); }

bool ApplyPatchController::isInputValid() const
{
    const QString path = trimmedPath();
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// The order of the tests matters: once regular files, missing paths and folders are dealt with,
// what remains is something like a pipe or a device.
QString ApplyPatchController::refusalOf(const QString& path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || file.isFile())
        return {};
    if (!file.exists())
        return tr("There is no file at this path.");
    if (file.isDir())
        return tr("This is a folder. Choose a patch file.");
    return tr("This is not a regular file. Choose a patch file.");
}

void ApplyPatchController::recheckPath()
{
    const QString path = trimmedPath();
    // The check for a regular file comes first, so that half-typed paths and folders are not
    // opened and do not fill the log with errors on every keystroke.
    patchContainsCommitHeader = !path.isEmpty() && QFileInfo(path).isFile() && containsCommitHeader(path);
    createCommitsCheckboxView->setVisible(patchContainsCommitHeader);
    if (const QString refusal = refusalOf(path); refusal.isEmpty())
        setStatus(SheetStatus::hidden);
    else
        setStatus(SheetStatus::error, refusal);
    updateSubmitButton();
}

void ApplyPatchController::selectPatchFile()
{
    auto* panel = new QFileDialog(this);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    if (const auto folder = UserDefaults::standard().recentPatchDirectory())
        panel->setDirectory(*folder);
    connect(panel, &QFileDialog::finished, this, [this, panel](int answer) {
        panel->deleteLater();
        if (answer != QDialog::Accepted || panel->selectedFiles().isEmpty())
            return;
        // Setting the text emits textChanged, which runs recheckPath; nothing else has to be
        // updated here.
        pathTextField->setText(panel->selectedFiles().constFirst());
    });
    panel->open();
}

void ApplyPatchController::submit()
{
    // The file may have been deleted since the path was last edited, so validity is tested against
    // the disk once more.
    if (longOperationInProgress || !isInputValid())
        return;
    // An absolute path can never be read as an option.
    const QString path = QFileInfo(trimmedPath()).absoluteFilePath();
    // The checkbox starts checked and keeps its state while its container is hidden, so the state
    // alone would ask for commits from a plain diff. isHidden reports only the explicit hiding by
    // recheckPath, whereas isVisible would also depend on the window being shown.
    const bool createCommits = !createCommitsCheckboxView->isHidden() && createCommitsCheckbox->isChecked();
    startJob(QStringLiteral("Apply patch"), Job::foreground,
             [module = gitModule_, path, createCommits](const Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) {
                 sheet.showStatus(QStringLiteral("Applying patch…"));
                 // Has to be taken before git runs, as it is the state that the outcome is
                 // compared with when the patch is refused.
                 const auto unchanged = repositoryUnchangedSince(module);
                 const auto applied =
                     createCommits ? git::patches::applyAsCommits(*module, path, monitor)
                                   : git::patches::applyFile(*module, path, monitor);
                 // A patch that stopped at a conflict is left to its bar; one git took nothing of
                 // comes back as chosen.
                 sheet.endOrRefuse(*monitor, applied, unchanged);
             });
}

QWidget* ApplyPatchController::refusableField() const
{
    return pathTextField;
}

} // namespace krel
