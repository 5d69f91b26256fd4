/*
 * Runs the sheet that writes a commit or a range to a patch file. On opening it lists the affected
 * commits in the background, for display only. Submitting opens a save panel with a proposed name,
 * and accepting that starts the export, also in the background. The outcome is stored in `result`
 * before the sheet ends, so that whoever presented it can show a failure.
 */
#include "Commands/Patch/SaveAsPatchController.h"

#include "Git/Commands/Revision/Patches/ExportPatch.h"
#include "Git/Commands/Revision/Patches/PatchSubjects.h"
#include "Jobs/OffInterface.h"
#include "Widgets/Views/GitPointsView.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

SaveAsPatchController::SaveAsPatchController(GitModulePtr gitModule, RevisionPtr dstRevision, std::optional<Sha> src,
                                             QWidget* parent)
    : BranchJobSheet(parent), gitModule_(std::move(gitModule)), dstRevision_(std::move(dstRevision)),
      src_(std::move(src))
{
    auto* column = makeColumn(true);
    submitButton->setText(QStringLiteral("Save"));
    messageLabel = makeTitleLabel(tr("Save as Patch"));
    revisionsLabel = new QLabel(QStringLiteral("Revisions:"), contentView());
    gitPointsView = new GitPointsView(contentView());
    gitPointsView->setFixedHeight(21);
    column->addWidget(messageLabel);
    column->addWidget(revisionsLabel);
    column->addWidget(gitPointsView);
    column->addStretch(1);
    resize(520, 230);

    // git lists the commits off the GUI thread; the sheet may be gone when it answers.
    runOffInterface(
        this,
        [module = gitModule_, dst = dstRevision_->sha(), src = src_] {
            // A failed listing becomes an empty list and shows no error, and saving does not
            // depend on it.
            auto listed = git::revisions::patchSubjects(*module, dst, src);
            return listed.ok() ? listed.value() : QList<RevisionPtr>();
        },
        [this](const QList<RevisionPtr>& revisions) { showRevisions(revisions); });
}

void SaveAsPatchController::showRevisions(const QList<RevisionPtr>& revisions)
{
    revisionsLabel->setText(revisions.size() == 1 ? QStringLiteral("Revision:") : QStringLiteral("Revisions:"));
    // Each row takes 21 pixels, within 21 and 115: no commits still give 21, three give 63, and
    // six would need 126 but get 115.
    gitPointsView->setFixedHeight(std::max<int>(21, std::min<int>(21 * int(revisions.size()), 115)));
    gitPointsView->gitPoints.clear();
    for (const RevisionPtr& revision : revisions)
        gitPointsView->gitPoints.append(AnyGitPoint(revision));
    gitPointsView->reloadData();
    emit revisionsLoaded();
}

// Turns a commit subject into a part of a file name. "Fix: a..b (v2)!" becomes "Fix-a.b-v2": each
// run of other characters turns into one dash and repeated dots into one. Letters outside ASCII
// count as other characters, so a subject without any ASCII letter or digit can come out empty.
QString SaveAsPatchController::sanitizedSubject(const QString& subject)
{
    QString name;
    bool separator = false;
    for (qsizetype i = 0; i < subject.size(); ++i) {
        const QChar c = subject[i];
        const bool kept = (c.unicode() < 128 && c.isLetterOrNumber()) || c == '.' || c == '_';
        if (!kept) {
            // The dash is only noted here and written before the next kept character, so none
            // appears at the start or for characters dropped at the end.
            separator = !name.isEmpty();
            continue;
        }
        if (separator)
            name += '-';
        separator = false;
        name += c;
        // ".." would climb out of the chosen folder in a path.
        while (c == '.' && i + 1 < subject.size() && subject[i + 1] == '.')
            ++i;
    }
    // Both endings are tested in one loop because removing a dot can uncover a dash: "a -." first
    // gives "a-.", then "a-", then "a".
    while (name.endsWith('.') || name.endsWith('-'))
        name.chop(1);
    return name;
}

// A range is named by folder, destination hash and source hash; a single commit has the first line
// of its message in place of the source hash.
QString SaveAsPatchController::proposedFileName() const
{
    const QString folder = QFileInfo(gitModule_->path()).fileName();
    QString name = folder + "-" + dstRevision_->sha().shortHexString() + "-";
    if (src_) {
        name += src_->shortHexString();
    } else {
        const QString& message = dstRevision_->header().message;
        const qsizetype newline = message.indexOf('\n');
        name += sanitizedSubject(newline < 0 ? message : message.left(newline));
    }
    return name + ".patch";
}

void SaveAsPatchController::submit()
{
    // Pressing the button again while the panel is open or a save is running must not start a
    // second one.
    if (longOperationInProgress || savePanel)
        return;
    auto* panel = new QFileDialog(this);
    savePanel = panel;
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setDirectory(UserDefaults::standard().recentPatchDirectory().value_or(QDir::homePath()));
    panel->selectFile(proposedFileName());
    connect(panel, &QFileDialog::finished, this, [this, panel](int answer) {
        panel->deleteLater();
        if (answer != QDialog::Accepted || panel->selectedFiles().isEmpty())
            return;
        const QString path = panel->selectedFiles().constFirst();
        // The folder is remembered as soon as it is chosen, even if the export then fails.
        UserDefaults::standard().setRecentPatchDirectory(QFileInfo(path).absolutePath());
        save(path);
    });
    panel->open();
}

void SaveAsPatchController::save(const QString& path)
{
    // Controls and buttons, Cancel included, stay disabled until the end. Nothing enables them
    // again, since success and failure both close the sheet.
    longOperationInProgress = true;
    setControlsEnabled(false, contentView());
    submitButton->setEnabled(false);
    cancelButton->setEnabled(false);
    setStatus(SheetStatus::inProgress, QStringLiteral("Saving…"));
    // The work gets copies of the module, hashes and path, so it does not touch the sheet from the
    // background.
    runOffInterface(
        this,
        [module = gitModule_, dst = dstRevision_->sha(), src = src_, path] {
            const auto saved = git::revisions::exportPatch(*module, dst, src, path);
            return saved.ok() ? KrelSheetResult::success() : KrelSheetResult::failure(saved.error());
        },
        [this](const KrelSheetResult& outcome) {
            result = outcome;
            endSheet();
        });
}

} // namespace krel
