/*
 * Runs the benchmark as a job on the window's queue and shows its figures while it goes. The
 * worker thread posts each snapshot, and at the end the outcome, to the main thread, where
 * `update` redraws the whole display from one result and `finished` deals with success, failure
 * and cancellation. A result with a score marks a completed run and brings out the score bar, the
 * button for another run and the report link. `activeJob_` holds the latest job so that a new run
 * or closing the sheet can cancel it.
 */
#include "Benchmark/BenchmarkController.h"

#include "Appearance/Theme.h"
#include "Benchmark/Benchmark.h"
#include "Benchmark/BenchmarkProgressIndicator.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "RepositoryTab/RepositoryController.h"
#include "Widgets/TextFields/ReferenceTextField.h"
#include "Window/KrelWindowController.h"
#include "platform/Log.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

namespace {

// Two bounds that split a figure into three bands; `higherIsBetter` tells which end is green.
struct Limits {
    double lower;
    double upper;
    bool higherIsBetter;
};

// Bounds for the read times are in seconds, those for the score are plain numbers. The score
// leaves the switch and takes the final return.
Limits limitsOf(BenchmarkController::Field field)
{
    switch (field) {
    case BenchmarkController::Field::systemLatency:
        return {0.07, 0.1, false};
    case BenchmarkController::Field::status:
    case BenchmarkController::Field::revisions:
        return {0.3, 0.6, false};
    case BenchmarkController::Field::references:
        return {0.25, 0.5, false};
    case BenchmarkController::Field::score:
        break;
    }
    return {30, 80, true};
}

} // namespace

// The group box is declared before the two bars in the class, so it exists by the time they take
// it as their parent.
BenchmarkController::BenchmarkController(RepositoryController* repositoryController, QWidget* parent)
    : KrelSheetController(parent),
      repositoryController_(repositoryController),
      measurementsContainer_(new QGroupBox(contentView())),
      startButton_(new QPushButton(tr("Start Benchmark"), contentView())),
      refreshButton_(new QPushButton(tr("Run Again"), contentView())),
      benchmarkProgressIndicator_(new QProgressBar(measurementsContainer_)),
      scoreProgressIndicator_(new BenchmarkProgressIndicator(measurementsContainer_)),
      copyReportUrlLabel_(new ReferenceTextField(contentView()))
{
    setObjectName(QStringLiteral("benchmarkSheet"));
    setWindowTitle(tr("Benchmark"));
    auto* explanation = new QLabel(
        tr("Measures how quickly Krel reads this repository: git's start-up, the working-tree status, the "
           "branches and tags, and the commits."),
        contentView());
    explanation->setWordWrap(true);

    // In the order of `Field`, whose values serve as indexes into `valueLabels_`.
    const QString captions[] = {tr("System latency:"), tr("Changed files:"), tr("Branches and tags:"),
                                tr("Commits:"), tr("Score:")};
    auto* form = new QFormLayout;
    for (int i = 0; i < 5; ++i) {
        valueLabels_[i] = new QLabel(QStringLiteral("--"), measurementsContainer_);
        form->addRow(captions[i], valueLabels_[i]);
    }
    QFont scoreFont = valueLabels_[int(Field::score)]->font();
    scoreFont.setBold(true);
    valueLabels_[int(Field::score)]->setFont(scoreFont);
    form->addRow(QString(), scoreProgressIndicator_);
    // The bar is full at 200, so a score of 80, the first green one, fills 40 percent of it.
    scoreProgressIndicator_->setMaxValue(200);
    benchmarkProgressIndicator_->setRange(0, 100);
    benchmarkProgressIndicator_->setTextVisible(false);
    auto* boxLayout = new QVBoxLayout(measurementsContainer_);
    boxLayout->addLayout(form);
    boxLayout->addWidget(benchmarkProgressIndicator_);

    copyReportUrlLabel_->setText(tr("Copy report"));
    QFont linkFont = QApplication::font();
    linkFont.setPointSizeF(11.5);
    copyReportUrlLabel_->setNormalFontAttributes({linkFont, Theme::shared().hyperlinkTextColor, true});
    copyReportUrlLabel_->setHoveredFontAttributes({linkFont, Theme::shared().hyperlinkTextColor, true});
    connect(copyReportUrlLabel_, &ReferenceTextField::clicked, this, &BenchmarkController::copyReport);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(startButton_);
    buttons->addWidget(refreshButton_);
    buttons->addStretch(1);
    buttons->addWidget(copyReportUrlLabel_);
    auto* layout = new QVBoxLayout(contentView());
    layout->setContentsMargins(20, 20, 20, 10);
    layout->addWidget(explanation);
    layout->addWidget(measurementsContainer_);
    layout->addLayout(buttons);

    createStatusRow();
    submitButton->setText(tr("Close"));
    cancelButton->hide();
    // Before the first run only the start button is offered. `startBenchmark` brings out the
    // measurements, `update` the other two once there is a score.
    measurementsContainer_->hide();
    refreshButton_->hide();
    copyReportUrlLabel_->hide();
    connect(startButton_, &QPushButton::clicked, this, &BenchmarkController::startBenchmark);
    // Goes straight to the run, as the measurements are already on display by then.
    connect(refreshButton_, &QPushButton::clicked, this, &BenchmarkController::runBenchmark);
    resize(440, sizeHint().height());
}

// The result is null when the repository has no window; no sheet is created then.
BenchmarkController* BenchmarkController::show(RepositoryController* repositoryController)
{
    KrelWindowController* window = KrelWindowController::of(repositoryController);
    if (!window) {
        logError(QStringLiteral("Cannot open sheet because parent controller doesn't have window"));
        return nullptr;
    }
    auto* sheet = new BenchmarkController(repositoryController);
    sheet->showSheet(window);
    return sheet;
}

void BenchmarkController::startBenchmark()
{
    startButton_->hide();
    measurementsContainer_->show();
    runBenchmark();
}

// Replaces a run still under way: the old job is cancelled, and `finished` drops its `canceled`
// outcome without a message.
void BenchmarkController::runBenchmark()
{
    if (activeJob_)
        activeJob_->monitor()->cancel();
    // Clears the old figures and hides the button for another run until a score arrives.
    update(std::nullopt, std::nullopt);
    // The tab's controller may have been deleted while the sheet was open, which leaves the
    // pointer null. The display then stays cleared.
    if (!repositoryController_ || !repositoryController_->document()->gitModule())
        return;
    KrelWindowController* window = KrelWindowController::of(repositoryController_);
    if (!window) {
        activeJob_.reset();
        return;
    }
    const GitModulePtr module = repositoryController_->document()->gitModule();
    // The sheet can be closed and deleted while the job runs. The worker only passes this pointer
    // along; it is tested on the main thread.
    QPointer<BenchmarkController> self(this);
    const QString name = QStringLiteral("Benchmark ") + QFileInfo(module->path()).fileName();
    auto job = std::make_shared<Job>(
        name, Job::foreground, [self, module](const std::shared_ptr<JobMonitor>& monitor) {
            // Each snapshot shows with the progress its own job reports when it arrives.
            const auto snapshot = [self, monitor](const BenchmarkResult& result) {
                // Posted to the application object, not to the sheet, because the worker must not
                // touch a widget that may be gone. The test of `self` then runs on the thread that
                // deletes the sheet, so it cannot go stale before the call.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [self, monitor, result] {
                        if (self)
                            self->update(monitor->progress(), result);
                    },
                    Qt::QueuedConnection);
            };
            // Blocks the worker until the run ends. Snapshots are queued to the same receiver
            // beforehand, so the outcome arrives after them.
            GitResult<BenchmarkResult> outcome = Benchmark::run(module, monitor, snapshot);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, outcome = std::move(outcome)] {
                    if (self)
                        self->finished(outcome);
                },
                Qt::QueuedConnection);
        });
    window->jobQueue()->schedule(job);
    activeJob_ = job;
}

void BenchmarkController::finished(const GitResult<BenchmarkResult>& outcome)
{
    if (!outcome.ok()) {
        // A cancelled run is silent; the display keeps the last snapshot.
        if (outcome.error().kind == ResultError::Kind::canceled)
            return;
        // The window can be gone by the time the outcome arrives; the error is then not shown.
        if (KrelWindowController* window = KrelWindowController::of(repositoryController_))
            window->showError(outcome.error());
        return;
    }
    // Set by completed runs alone, so a failed or cancelled one leaves the earlier report in
    // place.
    benchmarkLog_ = outcome.value().benchmarkLog;
    progressIndicator->hide();
    // This result is the first to hold the score, so this call reveals the widgets of a completed
    // run.
    update(100, outcome.value());
}

// A value equal to a bound belongs to the band above it. For the status, 0.29 is green, 0.3 yellow
// and 0.6 red; for the score, 29.9 is red, 30 yellow and 80 green.
BenchmarkController::Rating BenchmarkController::rating(Field field, std::optional<double> value)
{
    if (!value)
        return Rating::unmeasured;
    const Limits limits = limitsOf(field);
    if (*value < limits.lower)
        return limits.higherIsBetter ? Rating::red : Rating::green;
    if (*value < limits.upper)
        return Rating::yellow;
    return limits.higherIsBetter ? Rating::green : Rating::red;
}

// Green, yellow and red have fixed shades for light and dark palettes; an unmeasured value takes
// the theme's secondary label colour.
QColor BenchmarkController::color(Rating rating, const QPalette& palette)
{
    const bool dark = Theme::isDark(palette);
    switch (rating) {
    case Rating::green:
        return dark ? QColor(48, 209, 88) : QColor(52, 199, 89);
    case Rating::yellow:
        return dark ? QColor(255, 214, 10) : QColor(255, 204, 0);
    case Rating::red:
        return dark ? QColor(255, 69, 58) : QColor(255, 59, 48);
    case Rating::unmeasured:
        break;
    }
    return Theme::shared().secondaryLabelColor.color(palette);
}

void BenchmarkController::update(std::optional<double> progress, const std::optional<BenchmarkResult>& result)
{
    // From the sheet's palette: the label's own holds the colour of its last update, and the
    // secondary colour derived from that would fade with every snapshot.
    const auto paint = [this](QLabel* label, Rating rating) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color(rating, this->palette()));
        label->setPalette(palette);
    };
    // Pointers to members let one loop fill the four time labels. The score is handled below
    // because it has its own format and bar; `revisionsBt` has no label.
    const std::pair<Field, std::optional<double> BenchmarkResult::*> times[] = {
        {Field::systemLatency, &BenchmarkResult::systemLatency},
        {Field::status, &BenchmarkResult::status},
        {Field::references, &BenchmarkResult::references},
        {Field::revisions, &BenchmarkResult::revisions},
    };
    for (const auto& [field, member] : times) {
        // A missing result and a read not yet finished look alike: dashes in the unmeasured
        // colour.
        const std::optional<double> value = result ? (*result).*member : std::nullopt;
        QLabel* label = valueLabel(field);
        label->setText(value ? QString::asprintf("%.3f", *value) + u's' : QStringLiteral("--"));
        paint(label, rating(field, value));
    }
    benchmarkProgressIndicator_->show();
    // Fractions are cut off: after the first of 35 steps, 2.86 shows as 2.
    benchmarkProgressIndicator_->setValue(int(progress.value_or(0)));

    const std::optional<double> score = result ? result->score : std::nullopt;
    const Rating scoreRating = rating(Field::score, score);
    paint(valueLabel(Field::score), scoreRating);
    scoreProgressIndicator_->color = color(scoreRating, palette());
    // `color` is a plain field, so changing it does not repaint the bar by itself.
    scoreProgressIndicator_->update();
    valueLabel(Field::score)->setText(score ? QString::asprintf("%.1f", *score) : QStringLiteral("--"));
    // Without a score the bar keeps its old value, which does not show because the bar is hidden
    // below.
    if (score)
        scoreProgressIndicator_->setValue(*score);
    for (QWidget* finishedOnly : std::initializer_list<QWidget*>{scoreProgressIndicator_, refreshButton_, copyReportUrlLabel_})
        finishedOnly->setVisible(score.has_value());
    // The sheet was sized before the measurements showed.
    fitHeightToContent();
}

void BenchmarkController::copyReport()
{
    // There is no report until a run has completed.
    if (!benchmarkLog_)
        return;
    auto* data = new QMimeData;
    data->setText(*benchmarkLog_);
    // The clipboard takes ownership of the data.
    QApplication::clipboard()->setMimeData(data);
}

// Does not wait for the worker, which notices the cancellation when its current read returns. The
// sheet closes at once, and calls posted after its deletion do nothing.
void BenchmarkController::cancel()
{
    if (activeJob_)
        activeJob_->monitor()->cancel();
    activeJob_.reset();
    cancelSheet();
}

} // namespace krel
