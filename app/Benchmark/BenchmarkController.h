#pragma once

#include "Benchmark/BenchmarkResult.h"
#include "GitValues/GitResult.h"
#include "Sheets/KrelSheetController.h"

#include <QPointer>

#include <memory>
#include <optional>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace krel {
class ReferenceTextField;

class BenchmarkProgressIndicator;
class Job;
class RepositoryController;

// Runs the benchmark on a tab's repository and shows four read times and the score, each
// green, yellow or red; once done it offers another run and copying the report.
class BenchmarkController : public KrelSheetController {
    Q_OBJECT
public:
    enum class Rating { unmeasured, green, yellow, red };
    enum class Field { systemLatency, status, references, revisions, score };

    explicit BenchmarkController(RepositoryController* repositoryController, QWidget* parent = nullptr);

    // Opens the sheet on the repository's window.
    static BenchmarkController* show(RepositoryController* repositoryController);

    void startBenchmark();
    void runBenchmark();
    // Main thread; with neither the display is reset.
    void update(std::optional<double> progress, const std::optional<BenchmarkResult>& result);
    void cancel() override;

    static Rating rating(Field field, std::optional<double> value);
    static QColor color(Rating rating, const QPalette& palette);

    QGroupBox* measurementsContainer() const { return measurementsContainer_; }
    QPushButton* startButton() const { return startButton_; }
    QPushButton* refreshButton() const { return refreshButton_; }
    QLabel* valueLabel(Field field) const { return valueLabels_[int(field)]; }
    QProgressBar* benchmarkProgressIndicator() const { return benchmarkProgressIndicator_; }
    BenchmarkProgressIndicator* scoreProgressIndicator() const { return scoreProgressIndicator_; }
    ReferenceTextField* copyReportUrlLabel() const { return copyReportUrlLabel_; }
    const std::shared_ptr<Job>& activeJob() const { return activeJob_; }
    const std::optional<QString>& benchmarkLog() const { return benchmarkLog_; }

protected:
    // Escape stops the run as Cancel does.
    void reject() override { cancel(); }

private:
    void copyReport();
    void finished(const GitResult<BenchmarkResult>& outcome);

    QPointer<RepositoryController> repositoryController_;
    QGroupBox* measurementsContainer_;
    QPushButton* startButton_;
    QPushButton* refreshButton_;
    QLabel* valueLabels_[5];
    QProgressBar* benchmarkProgressIndicator_;
    BenchmarkProgressIndicator* scoreProgressIndicator_;
    ReferenceTextField* copyReportUrlLabel_;
    std::shared_ptr<Job> activeJob_;
    std::optional<QString> benchmarkLog_;
};

} // namespace krel
