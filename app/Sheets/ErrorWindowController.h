#pragma once

#include "Git/Repository/GitModule.h"
#include "Sheets/KrelSheetController.h"
#include "GitValues/ResultError.h"
#include "Jobs/JobMonitor.h"

#include <functional>

class QLabel;
class QPushButton;
class QTextEdit;

namespace krel {

class SheetHost;
struct ErrorRepairs;

// The sheet through which a failed operation reaches the user, with one repair for the
// failures it knows how to mend.
class ErrorWindowController : public KrelSheetController {
    Q_OBJECT
public:
    explicit ErrorWindowController(ResultError error, QWidget* parent = nullptr);

    const ResultError& error() const { return error_; }
    QTextEdit* errorTextView() const { return errorTextView_; }
    // What went wrong in one sentence; none where the details read as one already.
    QLabel* headlineLabel() const { return headlineLabel_; }
    QPushButton* firstButton() const { return firstButton_; }

    // The text shown for an error, and the title of its repair button (empty: none). The
    // commit-hook test is left to the caller: `hasCommitHooks` answers it. A GitHub connection
    // error's hints count the user's GitHub accounts.
    static QString text(const ResultError& error);
    // What a GitHub connection error adds for that many GitHub accounts and the application's
    // GitHub OAuth client id.
    static QString gitHubHints(int accounts, const std::optional<QString>& clientId);
    static QString repairTitle(const ResultError& error, bool hasCommitHooks);

    virtual void firstButtonClicked();

signals:
    // The button appeared once the background checks finished.
    void repairOffered();

protected:
    void showEvent(QShowEvent* event) override;

private:
    SheetHost* host() const;
    // The repairs of the tab the sheet is shown over; null for none.
    const ErrorRepairs* repairs() const;
    void offerRepair(const QString& title);
    void startCommitHookTest();
    void removeIndexLock();
    void commitWithoutHooks();
    // Nothing on success, else the failure; runs on the job's thread.
    using RepairWork =
        std::function<std::optional<ResultError>(const GitModulePtr& module, const std::shared_ptr<JobMonitor>& monitor)>;
    // The repair as a job of the window; the sheet ends with its outcome, then, with
    // `refreshAfter`, the window's content is refreshed.
    void runRepairWork(const QString& name, RepairWork work, std::function<void(const GitModulePtr&)> onSuccess,
                       bool refreshAfter);
    // Asks what the replaced tags held, then fetches.
    void forceFetch();
    void runForceFetch();
    bool canRepair(const ResultError& error) const;

    ResultError error_;
    QLabel* headlineLabel_ = nullptr;
    QTextEdit* errorTextView_ = nullptr;
    QPushButton* firstButton_ = nullptr;
    bool loaded_ = false;
};

} // namespace krel
