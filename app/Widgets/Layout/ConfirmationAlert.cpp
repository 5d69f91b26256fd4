/*
 * Builds a message box, opens it without blocking and returns it at once; the answer comes later
 * through the finished signal.
 */
#include "Widgets/Layout/ConfirmationAlert.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace krel {

QMessageBox* showConfirmationAlert(QWidget* window, const QString& message, const QString& informativeText,
                                   const QString& confirmTitle, std::function<void()> confirmed,
                                   AlertDefault defaultButton)
{
    auto* alert = new QMessageBox(window);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    alert->setText(message);
    alert->setInformativeText(informativeText);
    QPushButton* confirm = alert->addButton(confirmTitle, QMessageBox::AcceptRole);
    QPushButton* cancel = alert->addButton(QMessageBox::Cancel);
    alert->setDefaultButton(defaultButton == AlertDefault::confirm ? confirm : cancel);
    // Escape or closing the box counts as Cancel, so only a click on the confirming button passes.
    // An empty function is skipped.
    QObject::connect(alert, &QMessageBox::finished, alert, [alert, confirm, confirmed = std::move(confirmed)] {
        if (alert->clickedButton() == confirm && confirmed)
            confirmed();
    });
    // Returns immediately, so whatever the callback captured must still be valid when the user
    // answers.
    alert->open();
    return alert;
}

} // namespace krel
