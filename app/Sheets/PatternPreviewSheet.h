#pragma once

#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "Sheets/KrelSheetController.h"

#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;

namespace krel {

class JobMonitor;

// A sheet that takes file patterns, one per line, and shows which files they match. The preview
// follows the typing 0.2 s after the last change, off the GUI thread; the newest preview wins.
class PatternPreviewSheet : public KrelSheetController {
    Q_OBJECT
public:
    using Matcher = std::function<GitResult<QStringList>(const GitModule& gitModule, const QStringList& patterns)>;

    PatternPreviewSheet(GitModulePtr gitModule, QString initialPattern, const QString& prompt, Matcher matcher,
                        QWidget* parent = nullptr);

    QPointer<QPlainTextEdit> patternTextView;
    QPointer<QPlainTextEdit> previewTextView;
    QPointer<QLabel> matchesLabel;

    // Lines of the pattern text; empty lines left out, blanks kept.
    QStringList patterns() const;
    const GitModulePtr& gitModule() const { return gitModule_; }
    void refresh(bool keepInput) override;
    // Starts a preview of the current patterns now.
    void updatePreview();

signals:
    void previewUpdated();

protected:
    void updateSubmitButton();
    using Work = std::function<GitResult<std::monostate>(const std::shared_ptr<JobMonitor>& monitor)>;
    // Runs `work` off the GUI thread with the controls disabled and ends the sheet with its
    // outcome: as a job of the window's queue (kept in the job log) when `jobName` is given,
    // else on a worker with `status` shown in the sheet.
    void submitWork(const QString& status, Work work, const std::optional<QString>& jobName = std::nullopt);

private:
    void patternDidChange();

    GitModulePtr gitModule_;
    QString initialPattern_;
    Matcher matcher_;
    QTimer timer_;
    int previewGeneration_ = 0;
};

} // namespace krel
