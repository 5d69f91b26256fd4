/*
 * Gives the shared pattern sheet the git query behind its preview and the work that its submit
 * button starts. On submit the text must be non-blank, has each "#" at the start of a line
 * escaped, and then goes to git in a job.
 */
#include "CommitView/Ignore/AddGitIgnorePatternController.h"

#include "Git/Commands/Repository/Repository.h"
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace krel {

AddGitIgnorePatternController::AddGitIgnorePatternController(GitModulePtr gitModule, QString initialPattern,
                                                             QWidget* parent)
    : PatternPreviewSheet(std::move(gitModule), std::move(initialPattern), tr("Ignore files matching:"),
                          [](const GitModule& module, const QStringList& patterns) {
                              return git::repository::ignoredFiles(module, patterns, true);
                          },
                          parent)
{
    setWindowTitle(tr("Add to .gitignore"));
    submitButton->setText(tr("Ignore"));
    refresh(false);
}

bool AddGitIgnorePatternController::isInputValid() const
{
    // Trimming serves this test alone: a text of only spaces or line breaks is refused, while
    // submit passes the text on untrimmed.
    return !patternTextView->toPlainText().trimmed().isEmpty();
}

void AddGitIgnorePatternController::submit()
{
    if (!isInputValid() || longOperationInProgress)
        return;
    QString pattern = patternTextView->toPlainText();
    // Only a "#" that starts a line makes a comment; elsewhere, or escaped, it is the character
    // itself, as the preview shows it.
    static const QRegularExpression comment(QStringLiteral("^#"), QRegularExpression::MultilineOption);
    // The multiline option lets "^" match after each line break, so the two lines "#a" and "b#c"
    // become "\#a" and "b#c".
    pattern.replace(comment, QStringLiteral("\\#"));
    submitWork(QString(),
               [module = gitModule(), pattern](const std::shared_ptr<JobMonitor>& monitor) {
                   return git::repository::ignore(*module, pattern, monitor);
               },
               QStringLiteral("Add files to .gitignore"));
}

} // namespace krel
