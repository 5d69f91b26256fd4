/*
 * Fails the running test when a dialog comes up with a risky answer that isn't guarded by a safe
 * default. A startup function installs an application-wide event filter, which sees dialog windows
 * being shown and hands them to unsafeAnswers. That collects the answering buttons, judges them by
 * role and wording, and compares Confirmation's safe answer with the default button and the focus.
 */
#include "ui/SafeAnswerWalk.h"

#include "Sheets/Confirmation.h"
#include "Sheets/KrelSheetController.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <utility>

#include <gtest/gtest.h>

namespace krel::test {

namespace {

// The buttons that answer the dialog's question, not those that open another step.
QList<QPushButton*> answers(const QWidget& dialog)
{
    // A sheet is answered by its submit button alone, and one without that button has no answers.
    if (const auto* sheet = qobject_cast<const KrelSheetController*>(&dialog))
        return sheet->submitButton ? QList<QPushButton*>{sheet->submitButton} : QList<QPushButton*>{};
    QList<QPushButton*> found;
    if (const auto* alert = qobject_cast<const QMessageBox*>(&dialog)) {
        for (QAbstractButton* button : alert->buttons())
            if (auto* push = qobject_cast<QPushButton*>(button))
                found << push;
        return found;
    }
    for (const QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : box->buttons())
            if (auto* push = qobject_cast<QPushButton*>(button))
                found << push;
    return found;
}

bool isRisky(const QWidget& dialog, const QPushButton& button)
{
    if (const auto* alert = qobject_cast<const QMessageBox*>(&dialog)) {
        const QMessageBox::ButtonRole role = alert->buttonRole(const_cast<QPushButton*>(&button));
        if (role == QMessageBox::DestructiveRole)
            return true;
        // Yes to a question that names what it deletes or trusts is as risky as a Delete button.
        const bool agrees = role == QMessageBox::AcceptRole || role == QMessageBox::YesRole || role == QMessageBox::ApplyRole;
        // A message with a single button leaves nothing to choose, so an OK below a text such as
        // "The branch was deleted" is not counted as agreeing to it.
        if (agrees && alert->buttons().size() > 1
            && namesARiskyAnswer(alert->windowTitle() + u' ' + alert->text() + u' ' + alert->informativeText()))
            return true;
    }
    return namesARiskyAnswer(button.text());
}

// A dialog is looked at as it shows and once more when the events queued meanwhile are handled,
// unless the user pressed a key or a button first: from then on the keys are where the user put them.
class DialogWatch : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            // Only dialogs that are windows count; one embedded in another widget is passed over.
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow()) {
                lookAt(*dialog);
                pending_.append(dialog);
                // The dialog is the timer's context, so the call is dropped if the dialog is
                // destroyed first. The first timer to fire takes the whole list, and later ones
                // find it empty.
                QTimer::singleShot(0, dialog, [this] {
                    for (const QPointer<QDialog>& shown : std::exchange(pending_, {}))
                        if (shown && shown->isVisible())
                            lookAt(*shown);
                });
            }
            break;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            pending_.clear();
            break;
        default:
            break;
        }
        // The filter only watches: returning false lets the event go on to its receiver.
        return false;
    }

private:
    static void lookAt(const QDialog& dialog)
    {
        if (const QString fault = unsafeAnswers(dialog); !fault.isEmpty())
            ADD_FAILURE() << fault.toStdString();
    }

    // QPointer turns null when its dialog is deleted, which can happen before the second look.
    QList<QPointer<QDialog>> pending_;
};

} // namespace

bool namesARiskyAnswer(const QString& title)
{
    // The word boundary stands only in front, so stems match their endings: "delet" finds Delete
    // and Deleting, but not Undelete.
    static const QRegularExpression risky(
        QStringLiteral("\\b(delet|remov|drop|discard|reset|overwrit|force|skip|trust|log out)"),
        QRegularExpression::CaseInsensitiveOption);
    // Drops the mnemonic mark, which may sit inside a word: "De&lete" would not match otherwise.
    return QString(title).remove(u'&').contains(risky);
}

QString unsafeAnswers(const QWidget& dialog)
{
    const QString name = dialog.metaObject()->className() + QStringLiteral(" '")
                         + (dialog.windowTitle().isEmpty() ? dialog.objectName() : dialog.windowTitle())
                         + QStringLiteral("'");
    QPushButton* safe = Confirmation::safeAnswer(&dialog);
    QStringList risky;
    // The safe answer is left out, since its own text may name the risk, as "Don't Delete" would.
    for (QPushButton* answer : answers(dialog))
        if (answer != safe && isRisky(dialog, *answer))
            risky << answer->text();
    // Without a safe answer a dialog passes only if none of its answers is risky. With one, the
    // checks below apply whatever the other answers say.
    if (!safe)
        return risky.isEmpty() ? QString()
                               : name + " answers '" + risky.join("', '") + "' without asking through Confirmation";
    // findChildren also reaches into child windows; comparing window() leaves out the buttons of
    // dialogs nested in this one.
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button != safe && button->isDefault() && button->window() == &dialog)
            return name + ": '" + button->text() + "' is the default, not '" + safe->text() + "'";
    if (!safe->isDefault())
        return name + ": '" + safe->text() + "' is not the default";
    // QWidget::focusWidget() gives the child that has, or would get, the focus, so this works even
    // while the window isn't active.
    if (const QWidget* focus = dialog.focusWidget(); focus != safe)
        return name + ": the keys start on " + (focus ? focus->metaObject()->className() + QStringLiteral(" '")
                                                            + focus->property("text").toString() + "'"
                                                      : QStringLiteral("nothing"))
               + ", not on '" + safe->text() + "'";
    return {};
}

void watchEveryDialog(QCoreApplication& application)
{
    // The application is the filter's parent and deletes it. A filter on the application object
    // sees the events of all objects in its thread.
    application.installEventFilter(new DialogWatch(&application));
}

namespace {

// Every interface case is watched, from the moment its program makes the application.
void watchFromTheStart()
{
    // Still being made: not yet a QApplication to qobject_cast.
    if (QCoreApplication* application = QCoreApplication::instance())
        watchEveryDialog(*application);
}

} // namespace

} // namespace krel::test

namespace {
// The macro below builds further identifiers from the function's name, so it needs a plain name
// without the namespace in front.
void watchEveryCaseFromTheStart()
{
    krel::test::watchFromTheStart();
}
} // namespace

// Qt calls the function while the application object is being constructed, so a test program only
// has to link this code to be watched.
Q_COREAPP_STARTUP_FUNCTION(watchEveryCaseFromTheStart)
