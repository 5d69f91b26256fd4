/*
 * Keeps a dialog's keys on its cancelling answer, both in the alerts built here and in existing
 * sheets. ask and guard each pass their two buttons to keepKeysSafe, which sets the default button
 * and records the safe one as a dynamic property of the dialog. safeAnswer reads that property
 * back, so a dialog needs no special subclass to be recognised.
 */
#include "Sheets/Confirmation.h"

#include "Sheets/KrelSheetController.h"
#include "Widgets/Layout/AboveOpenSheets.h"

#include <QMessageBox>
#include <QPushButton>
#include <QVariant>

namespace krel::Confirmation {

namespace {

constexpr char safeAnswerProperty[] = "krelSafeAnswer";

void keepKeysSafe(QDialog& dialog, QPushButton& safe, QPushButton& risky)
{
    // The risky answer stays auto-default: once the user has moved to it, Return means it.
    risky.setDefault(false);
    safe.setAutoDefault(true);
    safe.setDefault(true);
    // Made risky while shown (a choice changed), it leaves the keys where the user has them.
    if (!dialog.isVisible())
        safe.setFocus();
    // The variant holds a plain QObject pointer; safeAnswer must ask for that same type, and its
    // qobject_cast gives null when the property was never set.
    dialog.setProperty(safeAnswerProperty, QVariant::fromValue<QObject*>(&safe));
}

} // namespace

QMessageBox* ask(QWidget* parent, const QString& objectName, const QString& message, const QString& details,
                 const QString& confirmTitle, std::function<void()> onConfirm)
{
    // No alert is made without a parent, so a caller that uses the returned pointer has to expect
    // null.
    if (!parent)
        return nullptr;
    auto* alert = new QMessageBox(QMessageBox::Warning, QString(), message, QMessageBox::NoButton, overWindowAskedFrom(parent));
    alert->setObjectName(objectName);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setInformativeText(details);
    QPushButton* confirm = alert->addButton(confirmTitle, QMessageBox::AcceptRole);
    QPushButton* cancel = alert->addButton(QMessageBox::Cancel);
    alert->setDefaultButton(cancel);
    keepKeysSafe(*alert, *cancel, *confirm);
    // finished arrives for Cancel and Escape too, so the clicked button decides whether onConfirm
    // runs.
    QObject::connect(alert, &QMessageBox::finished, alert, [alert, confirm, onConfirm = std::move(onConfirm)] {
        if (alert->clickedButton() == confirm && onConfirm)
            onConfirm();
    });
    alert->open();
    return alert;
}

void guard(KrelSheetController& sheet)
{
    keepKeysSafe(sheet, *sheet.cancelButton, *sheet.submitButton);
}

QString removalQuestion(const QString& kind, const QString& name, const QString& whence)
{
    const QString what = name.isEmpty() ? "the selected " + kind : "the " + kind + " '" + name + "'";
    return "Do you want to remove " + what + whence + "?";
}

QPushButton* safeAnswer(const QWidget* dialog)
{
    return dialog ? qobject_cast<QPushButton*>(dialog->property(safeAnswerProperty).value<QObject*>()) : nullptr;
}

} // namespace krel::Confirmation
