#include "CustomCommands/ConfirmRemoval.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace krel {

void confirmRemoval(QWidget* window, const QString& message, std::function<void()> remove)
{
    auto* alert = new QMessageBox(window);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    alert->setText(message);
    alert->setInformativeText(QObject::tr("You can't undo this action"));
    QPushButton* removeButton = alert->addButton(QObject::tr("Remove"), QMessageBox::DestructiveRole);
    alert->addButton(QMessageBox::Cancel);
    QObject::connect(alert, &QMessageBox::finished, window, [alert, removeButton, remove = std::move(remove)] {
        if (alert->clickedButton() == removeButton)
            remove();
    });
    alert->open();
}

} // namespace krel
