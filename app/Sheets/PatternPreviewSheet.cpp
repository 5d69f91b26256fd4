/*
 * Previews which files a set of typed patterns matches, and gives derived sheets a way to run
 * their work and end with its outcome. Typing restarts a timer whose timeout calls
 * updatePreview(), which runs the matcher in the background and shows the answer if no newer
 * preview was started. submitWork() disables the controls, runs the work on the job queue or a
 * worker, and returns to the GUI thread to set the result and end the sheet.
 */
#include "Sheets/PatternPreviewSheet.h"

#include "platform/Gui/DesignConsts.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Jobs/OffInterface.h"
#include "Jobs/WorkerPool.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

PatternPreviewSheet::PatternPreviewSheet(GitModulePtr gitModule, QString initialPattern, const QString& prompt,
                                         Matcher matcher, QWidget* parent)
    : KrelSheetController(parent)
    , gitModule_(std::move(gitModule))
    , initialPattern_(std::move(initialPattern))
    , matcher_(std::move(matcher))
{
    addApplicationIcon();
    patternTextView = new QPlainTextEdit(contentView());
    patternTextView->setLineWrapMode(QPlainTextEdit::NoWrap);
    patternTextView->setFont(DesignConsts::messageEditorFont());
    previewTextView = new QPlainTextEdit(contentView());
    previewTextView->setReadOnly(true);
    patternTextView->setAccessibleName(prompt);
    previewTextView->setAccessibleName(tr("Preview"));
    previewTextView->setLineWrapMode(QPlainTextEdit::NoWrap);
    matchesLabel = new QLabel(contentView());
    auto* column = new QVBoxLayout(contentView());
    column->setContentsMargins(104, 20, 20, 12);
    column->addWidget(new QLabel(prompt, contentView()));
    column->addWidget(patternTextView);
    column->addWidget(matchesLabel);
    column->addWidget(previewTextView, 1);
    // Single shot, and restarted by each change, so a burst of typing leads to one preview after
    // it pauses.
    timer_.setSingleShot(true);
    timer_.setInterval(200);
    connect(&timer_, &QTimer::timeout, this, &PatternPreviewSheet::updatePreview);
    connect(patternTextView, &QPlainTextEdit::textChanged, this, &PatternPreviewSheet::patternDidChange);
}

QStringList PatternPreviewSheet::patterns() const
{
    // "*.o", an empty line and " build" give two patterns, the second with its leading blank.
    return patternTextView->toPlainText().split(u'\n', Qt::SkipEmptyParts);
}

void PatternPreviewSheet::refresh(bool keepInput)
{
    if (!keepInput) {
        // Setting the text would otherwise start the timer and preview a second time; refresh()
        // does it directly below.
        const QSignalBlocker blocker(patternTextView);
        patternTextView->setPlainText(initialPattern_);
    }
    updatePreview();
    updateSubmitButton();
}

void PatternPreviewSheet::patternDidChange()
{
    updateSubmitButton();
    timer_.start();
}

void PatternPreviewSheet::updateSubmitButton()
{
    submitButton->setEnabled(!longOperationInProgress && isInputValid());
}

void PatternPreviewSheet::updatePreview()
{
    // A pending timeout would only repeat the preview started here.
    timer_.stop();
    const int generation = ++previewGeneration_;
    // patterns() is evaluated in the capture, on the calling thread, so the worker gets a copy and
    // does not touch the text view.
    runOffInterface(
        this, [module = gitModule_, matcher = matcher_, patterns = patterns()] { return matcher(*module, patterns); },
        [this, generation](const GitResult<QStringList>& paths) {
            if (generation != previewGeneration_)
                return;
            // A failed matcher leaves preview and label blank, which differs from a match of
            // nothing: that reads "0 files match".
            const QStringList shown = paths.ok() ? paths.value() : QStringList();
            previewTextView->setPlainText(shown.join(u'\n'));
            matchesLabel->setText(!paths.ok()              ? QString()
                                  : shown.size() == 1 ? QStringLiteral("1 file matches")
                                                      : QString::number(shown.size()) + " files match");
            emit previewUpdated();
        });
}

void PatternPreviewSheet::submitWork(const QString& status, Work work, const std::optional<QString>& jobName)
{
    // A job needs a queue; without one the sheet returns before anything is disabled and stays
    // usable.
    const std::shared_ptr<JobQueue> queue = jobName ? jobQueue() : nullptr;
    if (jobName && !queue)
        return;
    // Set first, so that updateSubmitButton() keeps the button disabled while the work runs.
    longOperationInProgress = true;
    setControlsEnabled(false, contentView());
    submitButton->setEnabled(false);
    if (!jobName)
        setStatus(SheetStatus::inProgress, status);
    // The work may outlive the sheet, so it holds a QPointer and looks at it only back on the GUI
    // thread.
    QPointer<PatternPreviewSheet> self(this);
    auto run = [self, work = std::move(work)](const std::shared_ptr<JobMonitor>& monitor) {
        auto outcome = std::make_shared<GitResult<std::monostate>>(work(monitor));
        // Posted to the application object, which does not depend on the sheet still being there.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, outcome] {
            if (!self)
                return;
            self->result = outcome->ok() ? KrelSheetResult::success() : KrelSheetResult::failure(outcome->error());
            self->endSheet();
        }, Qt::QueuedConnection);
    };
    // On the plain worker `work` gets a null monitor, so it must cope with having none.
    if (queue)
        queue->schedule(std::make_shared<Job>(*jobName, Job::logged, std::move(run)));
    else
        krel::WorkerPool::shared().start([run = std::move(run)] { run(nullptr); });
}

} // namespace krel
