/*
 * Lets the user tick changed files and stashes just those as a logged job. The ticks live in the
 * model, not in the view: the list shows them, each change makes the sheet update its submit
 * button, and submit takes the ticked files from the model. An optional message goes with them.
 * The stash list is noted before the work, so that a refused stash can be told from one that was
 * made.
 */
#include "Commands/Stash/CreatePartialStashController.h"

#include "Commands/Stash/PartialStashModel.h"
#include "Commands/Stash/StashListWatch.h"
#include "Git/Commands/Stashes/StashChangesOfPaths.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

namespace {

// Reduces the files to their paths, since the model matches its rows to the preselection by path
// alone. Repeated paths collapse into one.
QSet<QString> pathsOf(const std::vector<ChangedFile>& files)
{
    QSet<QString> paths;
    paths.reserve(qsizetype(files.size()));
    for (const ChangedFile& file : files)
        paths.insert(file.path());
    return paths;
}

} // namespace

CreatePartialStashController::CreatePartialStashController(GitModulePtr gitModule,
                                                           const std::vector<ChangedFile>& files,
                                                           const std::vector<ChangedFile>& changedFiles,
                                                           QWidget* parent)
    : BranchJobSheet(parent), gitModule_(std::move(gitModule)),
      model_(new PartialStashModel(changedFiles, pathsOf(files), this))
{
    auto* column = makeColumn(false);
    submitButton->setText(QStringLiteral("Stash"));
    messageLabel = makeTitleLabel(tr("Stash Selected Files"));
    tableView = new QListView(contentView());
    tableView->setAccessibleName(tr("Files"));
    // Equal rows let a list of tens of thousands of files open without measuring each.
    tableView->setUniformItemSizes(true);
    // The tick is what counts as chosen; a selection beside it would suggest a second, competing
    // choice.
    tableView->setSelectionMode(QAbstractItemView::NoSelection);
    tableView->setModel(model_);
    stashMessageTextField = new QLineEdit(contentView());
    stashMessageTextField->setPlaceholderText(tr("Message (optional)"));
    column->addWidget(messageLabel);
    column->addWidget(tableView, 1);
    column->addWidget(fieldLabel(tr("Message:"), stashMessageTextField));
    column->addWidget(stashMessageTextField);
    resize(560, 420);
    // Called once by hand because the model filled its ticks in its constructor, before the
    // connection below existed. Without it the button would not reflect the files that start
    // ticked.
    updateSubmitButton();
    connect(model_, &PartialStashModel::ticksChanged, this, [this] { updateSubmitButton(); });
}

// Aims two rows past the first ticked one, but not past the end: with 10 rows and the first tick
// in row 8, the target is min(10, 9) = 9. With no tick the row is -1 and the list stays at its
// top.
void CreatePartialStashController::showEvent(QShowEvent* event)
{
    BranchJobSheet::showEvent(event);
    // The first ticked file in view, with two rows after it when there are two.
    if (const int row = model_->firstTickedRow(); row >= 0)
        tableView->scrollTo(model_->index(std::min(row + 2, model_->rowCount() - 1)));
}

bool CreatePartialStashController::isInputValid() const { return model_->tickedCount() > 0; }

void CreatePartialStashController::submit()
{
    // The input is checked again here, so a submit that does not come from the button still cannot
    // start with no file ticked.
    if (longOperationInProgress || !isInputValid())
        return;
    const QString text = stashMessageTextField->text();
    // The message and the ticked files are copied into the job, so later edits in the sheet do not
    // reach it. An empty field is passed as no message at all rather than as an empty one.
    startJob(QStringLiteral("Partial stash"), Job::logged,
             [module = gitModule_, message = text.isEmpty() ? std::nullopt : std::optional<QString>(text),
              files = model_->tickedFiles()](const Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) {
                 sheet.showStatus(QStringLiteral("Stashing…"));
                 // Must come before the stash command; taken afterwards, it would already include
                 // the new entry.
                 const auto unchanged = stashListUnchangedSince(module);
                 sheet.endOrRefuse(*monitor, git::stashes::stashChangesOfPaths(*module, message, files, monitor),
                                   unchanged);
             });
}

QWidget* CreatePartialStashController::refusableField() const
{
    return stashMessageTextField;
}

} // namespace krel
