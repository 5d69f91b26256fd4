#include "RepositoryManager/OpenRepositoryAlertController.h"

#include "RepositoryManager/AlertSheetText.h"
#include "Sheets/Confirmation.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

OpenRepositoryAlertController::OpenRepositoryAlertController(QString repositoryPath, QWidget* parent)
    : KrelSheetController(parent), repositoryPath_(std::move(repositoryPath))
{
    setWindowTitle(tr("Open Repository"));
    QVBoxLayout* layout = addAlertSheetText(this, tr("Not a Git Repository"),
                                            tr("The '") + repositoryPath_ + tr("' directory is not a git repository"));
    layout->addStretch(1);
    submitButton->setText(tr("Initialize Repository"));
    // A folder opened by mistake must not become a repository by a key pressed out of habit.
    Confirmation::guard(*this);
    resize(520, 170);
}

} // namespace krel
