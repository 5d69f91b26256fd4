#include "Window/QuestionsOfTabs.h"

#include "Window/KrelWindowController.h"
#include "Window/MainWindow.h"
#include "Window/WindowManager.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QVariant>

namespace krel {

namespace {

constexpr char namedTitleProperty[] = "krelNamedTitle";

// Over another tab, or with the tab's name out of sight, the title is all that says where a
// question comes from; untitled, the desktop would show the application's name.
void nameRepository(QDialog& dialog, const KrelWindowController& tab)
{
    const QString own = dialog.windowTitle();
    if (const QVariant named = dialog.property(namedTitleProperty); named.isValid() && named.toString() == own)
        return;
    const QString named = own.isEmpty() || own == QCoreApplication::applicationName()
                              ? tab.title()
                              : QStringLiteral("%1 \u2013 %2").arg(own, tab.title());
    dialog.setProperty(namedTitleProperty, named);
    dialog.setWindowTitle(named);
}

} // namespace

QuestionsOfTabs::QuestionsOfTabs(WindowManager& windows) : QObject(&windows), windows_(windows)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool QuestionsOfTabs::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show)
        return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow() || dialog->windowModality() == Qt::NonModal || !dialog->parentWidget())
        return false;
    KrelWindowController* tab = KrelWindowController::of(dialog);
    if (!tab || tab->windowManager() != &windows_ || !tab->gitModule())
        return false;
    nameRepository(*dialog, *tab);
    // A question on the tab's own window; one on a window of its own (a commit's) shows there.
    if (MainWindow* window = tab->mainWindow(); window && dialog->parentWidget()->window() == window)
        window->selectWindow(tab);
    return false;
}

} // namespace krel
