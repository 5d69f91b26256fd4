/*
 * Fills a pattern preview sheet with the LFS wording and the call that lists matching files, then
 * turns the typed patterns into a track operation. The constructor ends with a refresh, so an
 * initial pattern has its matches looked up at once.
 */
#include "Commands/Lfs/GitLfsTrackController.h"

#include "Git/Commands/Lfs/Lfs.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace krel {

GitLfsTrackController::GitLfsTrackController(GitModulePtr gitModule, QString initialPattern, QWidget* parent)
    : PatternPreviewSheet(std::move(gitModule), std::move(initialPattern), tr("Track files matching:"),
                          [](const GitModule& module, const QStringList& patterns) {
                              return git::lfs::filesMatching(module, patterns);
                          },
                          parent)
{
    setWindowTitle(tr("Track with Git LFS"));
    patternTextView->setPlaceholderText(tr("Patterns, one per line, such as *.psd"));
    submitButton->setText(tr("Track"));
    refresh(false);
}

void GitLfsTrackController::submit()
{
    const QStringList patterns = this->patterns();
    // Stops an empty list, and a second submit while the first still runs.
    if (patterns.isEmpty() || longOperationInProgress)
        return;
    // The work owns copies of the module and the patterns, so later typing cannot change it.
    submitWork(tr("Tracking…"), [module = gitModule(), patterns](const std::shared_ptr<JobMonitor>&) {
        return git::lfs::track(*module, patterns);
    });
}

} // namespace krel
