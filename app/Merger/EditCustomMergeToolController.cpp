/*
 * A sheet for the program path and arguments of a custom merge or diff tool. Each change of the
 * path runs updateSubmitButton, which asks isInputValid and so also sets or clears the warning. On
 * submit the two fields become outMergeTool, which the sheet's user reads afterwards.
 */
#include "Merger/EditCustomMergeToolController.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace krel {

// mergeTool selects only the texts and the default arguments; the path check and the result are
// built the same way for both kinds.
EditCustomMergeToolController::EditCustomMergeToolController(const QString& path, const QStringList& arguments,
                                                             bool mergeTool, QWidget* parent)
    : KrelSheetController(parent)
{
    addApplicationIcon();
    auto* grid = new QGridLayout(contentView());
    grid->setContentsMargins(104, 20, 20, 12);

    messageLabel = new QLabel(mergeTool ? tr("Edit Merge Tool") : tr("Edit Diff Tool"), contentView());
    QFont bold = messageLabel->font();
    bold.setBold(true);
    messageLabel->setFont(bold);
    informativeLabel = new QLabel(mergeTool ? tr("Edit custom merge tool") : tr("Edit custom diff tool"), contentView());

    pathTextField = new QLineEdit(path, contentView());
    pathTextField->setPlaceholderText(mergeTool ? tr("Select merge tool location") : tr("Select diff tool location"));
    pathTextField->setMinimumWidth(320);
    // A placeholder is gone once the field holds text: a screen reader needs a name.
    pathTextField->setAccessibleName(mergeTool ? tr("Merge tool location") : tr("Diff tool location"));
    chooseButton = new QPushButton(tr("Choose…"), contentView());
    argumentsTextField = new QLineEdit(contentView());
    argumentsTextField->setPlaceholderText(mergeTool ? tr("Merge tool arguments") : tr("Diff tool arguments"));
    argumentsTextField->setAccessibleName(argumentsTextField->placeholderText());
    // Joined with blanks because submit splits at blanks. An empty list is replaced by the default
    // variables, four for a merge tool and two for a diff tool.
    argumentsTextField->setText(!arguments.isEmpty()
                                    ? arguments.join(u' ')
                                    : (mergeTool ? QStringLiteral("$LOCAL $REMOTE $BASE $MERGED")
                                                 : QStringLiteral("$LOCAL $REMOTE")));
    variablesLabel = new QLabel(mergeTool ? tr("Available variables: $LOCAL, $REMOTE, $BASE, $MERGED")
                                          : tr("Available variables: $LOCAL, $REMOTE"),
                                contentView());

    grid->addWidget(messageLabel, 0, 0, 1, 2);
    grid->addWidget(informativeLabel, 1, 0, 1, 2);
    grid->addWidget(pathTextField, 2, 0);
    grid->addWidget(chooseButton, 2, 1);
    grid->addWidget(argumentsTextField, 3, 0, 1, 2);
    grid->addWidget(variablesLabel, 4, 0, 1, 2);

    submitButton->setText(tr("Edit"));
    connect(pathTextField, &QLineEdit::textChanged, this, [this] { updateSubmitButton(); });
    connect(chooseButton, &QPushButton::clicked, this, [this] { selectMergeToolFile(); });
    // The path was set before textChanged was connected, so the first check has to be made by
    // hand.
    updateSubmitButton();
}

// Although const, it updates the sheet's status, hence the cast. An old warning is cleared first;
// an empty path is then refused silently, a path that does not exist with a warning.
bool EditCustomMergeToolController::isInputValid() const
{
    auto* self = const_cast<EditCustomMergeToolController*>(this);
    self->setStatus(SheetStatus::hidden);
    const QString path = pathTextField->text();
    if (path.isEmpty())
        return false;
    if (QFileInfo::exists(path))
        return true;
    self->setStatus(SheetStatus::warning, tr("File path not found"));
    return false;
}

void EditCustomMergeToolController::updateSubmitButton()
{
    // The order matters: while a long operation runs, isInputValid is not called and the sheet's
    // status stays untouched.
    submitButton->setEnabled(!longOperationInProgress && isInputValid());
}

void EditCustomMergeToolController::selectMergeToolFile()
{
    QFileDialog panel(this);
    panel.setFileMode(QFileDialog::ExistingFile);
    panel.setOption(QFileDialog::ReadOnly);
    // Programs only, hidden ones and those inside application folders included.
    panel.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::Hidden | QDir::NoDotAndDotDot);
    // Starts in the current program's folder, but only if the typed path exists.
    if (const QFileInfo current(pathTextField->text()); current.exists())
        panel.setDirectory(current.absolutePath());
    if (panel.exec() == QDialog::Accepted && !panel.selectedFiles().isEmpty())
        pathTextField->setText(panel.selectedFiles().first());
    // A changed path was already checked through textChanged. This call covers a cancelled dialog
    // or the same file picked again.
    updateSubmitButton();
}

void EditCustomMergeToolController::submit()
{
    // Each blank separates two arguments: two blanks in a row give an empty one.
    outMergeTool = MergeTool::custom(pathTextField->text(), argumentsTextField->text().split(u' '));
    // Comes last, so that whatever the base class sets off finds outMergeTool filled.
    KrelSheetController::submit();
}

} // namespace krel
