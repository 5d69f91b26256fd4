#pragma once

#include "AI/AiCodeReviewTarget.h"
#include "GitValues/GitResult.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QProgressBar;

namespace krel {
class GitModule;

class Job;
class JobMonitor;
class RepositoryController;
class ReviewBrowser;
class RevisionDetailsController;

// A window with one AI review of a branch or a commit range: the range's changes beside the
// review, which a job asks of the `claude` tool or of the hosted service and which is shown as
// rendered Markdown. A desktop notification tells when it is done; clicking it raises the window
// of that title. A window closed before the answer came drops it.
class AiCodeReviewController : public QWidget {
    Q_OBJECT
public:
    AiCodeReviewController(RepositoryController* repositoryController, AiCodeReviewTarget target,
                           std::optional<AiAgent> aiAgent, QWidget* parent = nullptr);

    const AiCodeReviewTarget& target() const { return target_; }
    std::optional<AiAgent> aiAgent() const { return aiAgent_; }
    QLabel* titleTextField() const { return titleTextField_; }
    QProgressBar* busyIndicator() const { return busyIndicator_; }
    ReviewBrowser* webView() const { return webView_; }
    RevisionDetailsController* revisionDetailsController() const { return revisionDetailsController_; }
    const std::shared_ptr<Job>& job() const { return job_; }
    // The error view over the review, once there is one.
    QWidget* errorView() const { return errorView_; }

    // Sets the window up and schedules the review.
    void start();

    // Renders the review's Markdown and shows it as showRendered does.
    void showOutput(const QString& markdown);
    // Shows the HTML page, or the error in its place, and tells the desktop how it went.
    void showRendered(const GitResult<QString>& page);
    void showError(const QString& text);

    static QString windowTitleFor(const AiCodeReviewTarget& target, std::optional<AiAgent> aiAgent);

signals:
    // The review (or its error) is shown.
    void finished();

private:
    struct Answer {
        GitResult<QString> text = QString();
        bool diffFailed = false;
    };
    static Answer review(const AiCodeReviewTarget& target, std::optional<AiAgent> aiAgent, const GitModule& gitModule,
                         const std::shared_ptr<JobMonitor>& monitor);
    void finish(const Answer& answer);
    void stopBusyIndicator();
    void showUserNotification(bool success);

    QPointer<RepositoryController> repositoryController_;
    AiCodeReviewTarget target_;
    std::optional<AiAgent> aiAgent_;
    std::shared_ptr<GitModule> gitModule_;
    std::shared_ptr<Job> job_;
    QLabel* titleTextField_;
    QProgressBar* busyIndicator_;
    QWidget* revisionDetailsContainer_;
    QWidget* outputContainer_;
    ReviewBrowser* webView_ = nullptr;
    QWidget* errorView_ = nullptr;
    RevisionDetailsController* revisionDetailsController_;
};

} // namespace krel
