/*
 * Edits a list of patterns, previews the matching files and then runs the tracking command. Typing
 * restarts a timer, and its timeout calls updatePreview, which runs the search on the global
 * thread pool. Both the preview and submit capture what they need by value and post their results
 * back to the GUI thread, where widgets may be touched. A QPointer checked there covers a sheet
 * destroyed in the meantime.
 */
#include "RemoteSheets/Lfs/GitLfsTrackController.h"

#include "Appearance/InterfaceConstants.h"
#include "Git/Commands/Lfs/GetFilesMatchingPatternsGitCommand.h"
#include "Git/Commands/Lfs/LfsTrackGitCommand.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>

namespace krel {

GitLfsTrackController::GitLfsTrackController(GitModulePtr gitModule, QString initialPattern, QWidget* parent)
    : KrelSheetController(parent), gitModule_(std::move(gitModule)), initialPattern_(std::move(initialPattern))
{
    setWindowTitle(tr("Track with Git LFS"));
    addApplicationIcon();
    patternTextView = new QPlainTextEdit(contentView());
    patternTextView->setLineWrapMode(QPlainTextEdit::NoWrap);
    patternTextView->setFont(InterfaceConstants::fixedPitchFont());
    patternTextView->setPlaceholderText(tr("Patterns, one per line, such as *.psd"));
    previewTextView = new QPlainTextEdit(contentView());
    previewTextView->setReadOnly(true);
    previewTextView->setLineWrapMode(QPlainTextEdit::NoWrap);
    matchesLabel = new QLabel(contentView());
    auto* column = new QVBoxLayout(contentView());
    column->setContentsMargins(104, 20, 20, 12);
    column->addWidget(new QLabel(tr("Track files matching:"), contentView()));
    column->addWidget(patternTextView);
    column->addWidget(matchesLabel);
    column->addWidget(previewTextView, 1);
    submitButton->setText(tr("Track"));
    // Single shot, so each start() during typing pushes the one pending preview back and a pause
    // yields one search.
    timer_.setSingleShot(true);
    timer_.setInterval(200);
    connect(&timer_, &QTimer::timeout, this, &GitLfsTrackController::updatePreview);
    connect(patternTextView, &QPlainTextEdit::textChanged, this, &GitLfsTrackController::patternDidChange);
    refresh(false);
}

QStringList GitLfsTrackController::patterns() const
{
    // "*.psd", an empty line and "*.png" give two patterns. A line of spaces is not empty, so it
    // counts as one and enables the button.
    return patternTextView->toPlainText().split(u'\n', Qt::SkipEmptyParts);
}

void GitLfsTrackController::refresh(bool keepInput)
{
    if (!keepInput) {
        // Without the blocker, setting the text would call patternDidChange and start the timer,
        // although the preview is updated directly below.
        const QSignalBlocker blocker(patternTextView);
        patternTextView->setPlainText(initialPattern_);
    }
    updatePreview();
    updateSubmitButton();
}

void GitLfsTrackController::patternDidChange()
{
    updateSubmitButton();
    timer_.start();
}

void GitLfsTrackController::updateSubmitButton()
{
    submitButton->setEnabled(!longOperationInProgress && !patterns().isEmpty());
}

void GitLfsTrackController::updatePreview()
{
    // A direct call also replaces a pending timed preview, which would only repeat the same
    // search.
    timer_.stop();
    // Each preview takes the next number, and its result is shown only if that number is still
    // current: if search 4 ends after search 5 has started, 4 != 5 and it is dropped. The counter
    // is shared with the worker's closures, so it outlives the sheet if need be.
    const int generation = ++*previewGeneration_;
    QPointer<GitLfsTrackController> self(this);
    QThreadPool::globalInstance()->start([self, generation, latest = previewGeneration_, module = gitModule_,
                                          patterns = patterns()] {
        auto paths = std::make_shared<GitResult<QStringList>>(GetFilesMatchingPatternsGitCommand::execute(*module, patterns));
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, generation, latest, paths] {
            if (!self || generation != latest->load())
                return;
            // A failed search empties the preview and the label instead of reporting an error; the
            // sheet stays usable.
            const QStringList shown = paths->ok() ? paths->value() : QStringList();
            self->previewTextView->setPlainText(shown.join(u'\n'));
            self->matchesLabel->setText(!paths->ok()       ? QString()
                                        : shown.size() == 1 ? QStringLiteral("1 file matches")
                                                            : QString::number(shown.size()) + " files match");
            emit self->previewUpdated();
        }, Qt::QueuedConnection);
    });
}

void GitLfsTrackController::submit()
{
    const QStringList patterns = this->patterns();
    if (patterns.isEmpty() || longOperationInProgress)
        return;
    // Set before the work starts, so a second submit returns early and updateSubmitButton keeps
    // the button disabled while the command runs.
    longOperationInProgress = true;
    setControlsEnabled(false, contentView());
    submitButton->setEnabled(false);
    setStatus(SheetStatus::inProgress, tr("Tracking…"));
    QPointer<GitLfsTrackController> self(this);
    QThreadPool::globalInstance()->start([self, module = gitModule_, patterns] {
        auto outcome = std::make_shared<GitResult<std::monostate>>(LfsTrackGitCommand::execute(*module, patterns));
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, outcome] {
            if (!self)
                return;
            // Success and failure both end the sheet; the error travels in the result, which must
            // be set before endSheet.
            self->result = outcome->ok() ? KrelSheetResult::success() : KrelSheetResult::failure(outcome->error());
            self->endSheet();
        }, Qt::QueuedConnection);
    });
}

} // namespace krel
