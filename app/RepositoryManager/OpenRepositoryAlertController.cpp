#include "RepositoryManager/OpenRepositoryAlertController.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

OpenRepositoryAlertController::OpenRepositoryAlertController(QString repositoryPath, QWidget* parent)
    : KrelSheetController(parent), repositoryPath_(std::move(repositoryPath))
{
    setWindowTitle(tr("Open Repository"));
    addApplicationIcon();
    auto* layout = new QVBoxLayout(contentView());
    layout->setContentsMargins(104, 20, 20, 12);
    messageLabel = new QLabel(tr("Not a Git Repository"), contentView());
    QFont bold = messageLabel->font();
    bold.setBold(true);
    messageLabel->setFont(bold);
    informativeLabel = new QLabel(tr("The '") + repositoryPath_ + tr("' directory is not a git repository"), contentView());
    informativeLabel->setWordWrap(true);
    layout->addWidget(messageLabel);
    layout->addWidget(informativeLabel);
    layout->addStretch(1);
    submitButton->setText(tr("Initialize Repository"));
    resize(520, 170);
}

} // namespace krel
