/*
 * Loads one conflicted file, shows it in the merger and writes what the user decided. refresh
 * starts the load on a worker; showLoaded takes the answer and either ends the sheet or gives the
 * merger a mode and its data. From then on the merger's selectionChanged signal updates the
 * Resolve button through isInputValid. submit packs the merged bytes or the chosen side into a
 * job, which runResolve runs off the GUI thread. In text mode the merger and textFile_ share one
 * conflict model, so edits in the panes are part of what submit writes.
 */
#include "Merger/SideBySideMergeController.h"

#include "Appearance/FileTypeIconService.h"
#include "Git/Commands/Merge/Merge.h"
#include "Git/Commands/WorkingDirectory/UncommittedDiff.h"
#include "Git/Diff/UnmergedDiffContent.h"
#include "Git/Conflicts/ConflictSides.h"
#include "Merger/MergerContentController.h"
#include "RepositoryTab/RepositoryController.h"
#include "platform/Log.h"
#include "Jobs/OffInterface.h"
#include "Sheets/Confirmation.h"
#include "Widgets/Labels/FilepathLabel.h"
#include "Widgets/Layout/WindowFrameAutosave.h"

#include <QFileInfo>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

using krel::KrelSheetResult;
using krel::ResultError;

// What the worker hands back. The diff stays null when the file is no longer unmerged, and the
// text stays empty unless the diff shows a text conflict.
struct SideBySideMergeController::Loaded {
    krel::GitResult<DiffContentPtr> diff = DiffContentPtr();
    std::optional<krel::GitResult<ConflictedTextFile>> text;
    bool stillUnmerged = true;
};

SideBySideMergeController::SideBySideMergeController(krel::RepositoryController* repositoryController,
                                                     GitModulePtr gitModule, ChangedFile changedFile,
                                                     std::optional<RepositoryState> repositoryState, QWidget* parent)
    : KrelSheetController(parent)
    , repositoryController_(repositoryController)
    , gitModule_(std::move(gitModule))
    , changedFile_(std::move(changedFile))
    , repositoryState_(std::move(repositoryState))
{
    setObjectName(QStringLiteral("SideBySideMergeController"));
    setWindowTitle(tr("Merge Conflict"));
    auto* layout = new QVBoxLayout(contentView());
    layout->setContentsMargins(12, 12, 12, 8);
    auto* header = new QHBoxLayout;
    fileIconImageView_ = new QLabel(contentView());
    fileIconImageView_->setFixedSize(16, 16);
    filepathLabel_ = new FilepathLabel(contentView());
    header->addWidget(fileIconImageView_);
    header->addWidget(filepathLabel_, 1);
    layout->addLayout(header);
    merger_ = new MergerContentController(repositoryController_, contentView());
    // The panes scroll: the sheet's height is the user's, not what the panes would fill.
    merger_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    setMinimumSize(480, 360);
    layout->addWidget(merger_, 1);
    createStatusRow();
    submitButton->setText(tr("Resolve"));
    autosaveSheetSize(this, QStringLiteral("SideBySideMergeSheetSize"), QSize(1100, 760));
    connect(merger_, &MergerContentController::selectionChanged, this, &SideBySideMergeController::updateResolveButton);
    // The load starts last, when the widgets it fills and the connection to the Resolve button
    // exist. No merge mode is set yet, so the call after it turns the button off.
    refresh(false);
    updateResolveButton();
}

bool SideBySideMergeController::isInputValid() const
{
    if (!merger_->mergeMode)
        return false;
    // Exactly one side must be on: with neither there is nothing to write, with both the choice is
    // open.
    if (*merger_->mergeMode == MergeMode::binary)
        return merger_->allLocalCheckbox()->isOn() != merger_->allRemoteCheckbox()->isOn();
    return !merger_->mergeConflict || merger_->mergeConflict->isResolved();
}

void SideBySideMergeController::updateResolveButton()
{
    if (submitButton)
        submitButton->setEnabled(!longOperationInProgress && !loading_ && isInputValid());
}

void SideBySideMergeController::refresh(bool keepInput)
{
    // A sheet is filled once. After a mode is set, another load would replace the model that holds
    // the user's choices.
    if (keepInput || loading_ || merger_->mergeMode)
        return;
    filepathLabel_->setFilepath(changedFile_.path());
    fileIconImageView_->setPixmap(
        FileTypeIconService::shared().icon(QFileInfo(changedFile_.path()).suffix()).pixmap(16, 16));
    if (repositoryState_)
        merger_->setupSelectAllCheckboxes(*repositoryState_);
    if (!gitModule_)
        return;
    loading_ = true;
    // The worker captures copies of the module pointer and the file instead of the sheet, so it
    // reads no member from another thread.
    const auto load = [module = gitModule_, file = changedFile_] {
        auto loaded = std::make_shared<Loaded>();
        const auto stages = ConflictSides::conflictStages(*module, file.path());
        // Not known: the diff that follows tells.
        loaded->stillUnmerged = !stages.ok() || !stages.value().isEmpty();
        // Only a successful answer without any stages counts as resolved, and it saves reading the
        // diff. A failed query goes on to the diff, whose own error then reaches the user.
        if (loaded->stillUnmerged) {
            loaded->diff = git::workingDirectory::fileDiff(module, file, nullptr, 10000, false,
                                                           true, false, false);
            const auto unmerged = loaded->diff.ok()
                ? std::dynamic_pointer_cast<const UnmergedDiffContent>(loaded->diff.value())
                : nullptr;
            // Other content types are merged by taking a whole side, which needs no parsed
            // conflict model.
            if (unmerged && unmerged->fileType() == UnmergedDiffContent::ContentType::text)
                loaded->text = ConflictedTextFile::load(*module, file);
        }
        return loaded;
    };
    krel::runOffInterface(this, load, [this](const std::shared_ptr<Loaded>& loaded) { showLoaded(*loaded); });
}

// Each way out either ends the sheet with a failure or sets the merge mode. loading_ is cleared
// first because updateResolveButton keeps the button off while it is set.
void SideBySideMergeController::showLoaded(const Loaded& loaded)
{
    loading_ = false;
    const QString path = changedFile_.path();
    if (!loaded.stillUnmerged) {
        finish(KrelSheetResult::failure(ConflictSides::resolvedMeanwhile(path)));
        return;
    }
    if (!loaded.diff.ok()) {
        logError("refresh(_:): " + loaded.diff.error().description());
        finish(KrelSheetResult::failure(loaded.diff.error()));
        return;
    }
    const auto unmerged = std::dynamic_pointer_cast<const UnmergedDiffContent>(loaded.diff.value());
    if (!unmerged) {
        finish(KrelSheetResult::failure(ConflictSides::resolvedMeanwhile(path)));
        return;
    }
    if (unmerged->fileType() != UnmergedDiffContent::ContentType::text) {
        merger_->mergeMode = MergeMode::binary;
        merger_->fileDiffContentResult = loaded.diff;
        merger_->showBinaryMerge();
        updateResolveButton();
        return;
    }
    if (!loaded.text || !loaded.text->ok()) {
        // The parser's refusal names the file; it is an error, not a cancel.
        finish(KrelSheetResult::failure(loaded.text ? loaded.text->error()
                                                    : ResultError(ResultError::Kind::parseError,
                                                                  "Cannot read the conflicts of '" + path + "'")));
        return;
    }
    textFile_ = loaded.text->value();
    merger_->mergeMode = MergeMode::text;
    merger_->mergeConflict = textFile_->mergeConflict;
    merger_->showTextMerge();
    // The baseline for hasUnsavedChoices, taken before the user can change a line.
    loadedResult_ = resultText();
    updateResolveButton();
}

// Flattens the result for comparison. Chunks with the lines a, b and c give a, b, NUL, c, NUL when
// c is alone in the second; with b moved there too the list is a, NUL, b, c, NUL, so the two
// differ although the joined text is the same.
QStringList SideBySideMergeController::resultText() const
{
    QStringList lines;
    if (textFile_)
        for (const auto& chunk : textFile_->mergeConflict->chunks) {
            for (const auto& line : chunk->resultLines)
                lines << line->text();
            // A chunk's end counts too: a line moved across it is a change.
            lines << QString(QChar(0));
        }
    return lines;
}

void SideBySideMergeController::cancelSheet()
{
    cancelAsking({});
}

// The baseline exists in text mode only, so a binary merge or a sheet still loading closes without
// a question. Texts are compared, not steps: a choice taken back by hand counts as no change.
bool SideBySideMergeController::hasUnsavedChoices() const
{
    return isVisible() && !longOperationInProgress && loadedResult_ && resultText() != *loadedResult_;
}

void SideBySideMergeController::cancelAsking(std::function<void()> ended)
{
    // The base class is named explicitly, since the override in this class would come back to
    // cancelAsking and ask again.
    const auto discard = [this, ended = std::move(ended)] {
        KrelSheetController::cancelSheet();
        if (ended)
            ended();
    };
    if (!hasUnsavedChoices()) {
        discard();
        return;
    }
    // One question at a time: a second leave while it is open answers nothing new.
    if (auto* open = findChild<QMessageBox*>(QStringLiteral("confirmMergeDiscard")); open && open->isVisible())
        return;
    Confirmation::ask(this, QStringLiteral("confirmMergeDiscard"), tr("Discard the merge?"),
                      tr("The lines chosen and the edits made in '%1' will be lost.").arg(changedFile_.path()),
                      tr("Discard"), discard);
}

void SideBySideMergeController::finish(KrelSheetResult sheetResult)
{
    // Stored before the sheet ends, because the code that handles the end reads the result from
    // the sheet.
    result = std::move(sheetResult);
    endSheet();
}

// Both modes write through here. The merger is disabled so that the choices stay as they were when
// the job was made, and it is not enabled again because success and failure both end the sheet.
// When the check before the work fails, its error becomes the sheet's result and nothing is
// written.
void SideBySideMergeController::runResolve(std::function<krel::GitResult<std::monostate>()> work)
{
    longOperationInProgress = true;
    merger_->setEnabled(false);
    updateResolveButton();
    // A file resolved or an operation aborted in a terminal meanwhile is not written over.
    auto checked = [module = gitModule_, path = changedFile_.path(),
                    work = std::move(work)]() -> krel::GitResult<std::monostate> {
        if (const auto conflicted = ConflictSides::stillConflicted(*module, path); !conflicted.ok())
            return conflicted;
        return work();
    };
    krel::runOffInterface(this, std::move(checked), [this](const auto& outcome) {
        longOperationInProgress = false;
        finish(outcome.ok() ? KrelSheetResult::success() : KrelSheetResult::failure(outcome.error()));
    });
}

void SideBySideMergeController::submit()
{
    if (!merger_->mergeMode || !gitModule_ || longOperationInProgress)
        return;
    // Local copies for the jobs below, which run on another thread and therefore capture no
    // `this`.
    const GitModulePtr module = gitModule_;
    const ChangedFile file = changedFile_;
    if (*merger_->mergeMode == MergeMode::text) {
        // Tested here too, so a submit that does not come through the enabled button is held to
        // the same rule.
        if (!textFile_ || !textFile_->mergeConflict->isResolved())
            return;
        // The text is taken now, on this thread: the model is not to be read while it changes.
        const auto bytes = textFile_->mergedBytes();
        if (!bytes.ok()) {
            finish(KrelSheetResult::failure(bytes.error()));
            return;
        }
        runResolve([module, file, data = bytes.value()] { return git::merge::resolveWithBytes(*module, file, data); });
        return;
    }
    // The button is enabled only with one side on, so the order of these tests then makes no
    // difference. With neither on, nothing is written.
    std::optional<UnmergedFileVersionType> version;
    if (merger_->allLocalCheckbox()->isOn())
        version = UnmergedFileVersionType::local;
    else if (merger_->allRemoteCheckbox()->isOn())
        version = UnmergedFileVersionType::remote;
    if (!version)
        return;
    runResolve([module, file, side = *version] { return git::merge::resolveWithSide(*module, file, side); });
}

} // namespace krel
