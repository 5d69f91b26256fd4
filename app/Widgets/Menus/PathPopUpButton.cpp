/*
 * Keeps the chosen folder as a checkable menu action whose data is the path, and mirrors that
 * action's text and icon on the button. Each opening of the menu rebuilds its actions around the
 * remembered path. Picking a folder row just moves the selection, while a folder confirmed in the
 * dialog also emits pathChosen.
 */
#include "Widgets/Menus/PathPopUpButton.h"

#include "Appearance/Theme.h"
#include "Widgets/Menus/HeaderMenuItem.h"
#include "Widgets/Menus/MenuItemWithActionHandler.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QStyle>

namespace krel {

PathPopUpButton::PathPopUpButton(QWidget* parent)
    : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setMenu(new QMenu(this));
    connect(menu(), &QMenu::aboutToShow, this, &PathPopUpButton::menuNeedsUpdate);
    setSelectedPath(QString());
}

QString PathPopUpButton::selectedPath() const
{
    return selected_ ? selected_->data().toString() : QString();
}

void PathPopUpButton::setSelectedPath(const QString& path)
{
    // This deletes the action `selected_` points to; select replaces the pointer right after.
    menu()->clear();
    select(path.isEmpty() ? nullptr : addPathItem(path));
}

QAction* PathPopUpButton::addPathItem(const QString& path, QAction* before)
{
    // Cleaning both sides lets a home path with a trailing slash match.
    const bool home = QDir::cleanPath(path) == QDir::cleanPath(QDir::homePath());
    const QIcon icon
        = home ? style()->standardIcon(QStyle::SP_DirHomeIcon) : Theme::image(Theme::shared().resourceFolder);
    // The last path component is the title; "/" and "/srv/data/" have an empty file name and show
    // the whole path.
    auto* item = new QAction(icon, menuText(QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName()), menu());
    item->setData(path);
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [this, item] { select(item); });
    menu()->insertAction(before, item);
    return item;
}

void PathPopUpButton::select(QAction* item)
{
    // Triggering a checkable action toggles it, so picking the current row again would uncheck it;
    // this loop restores the mark.
    for (QAction* action : menu()->actions())
        action->setChecked(action == item);
    selected_ = item;
    setText(item ? item->text() : tr("Choose…"));
    setIcon(item ? item->icon() : Theme::image(Theme::shared().resourceFolder));
}

void PathPopUpButton::menuNeedsUpdate()
{
    // Read before the menu is cleared, because the path lives in an action that clear deletes.
    const QString path = selectedPath();
    selected_ = nullptr;
    menu()->clear();
    menu()->addAction(tr("Choose…"), this, &PathPopUpButton::chooseCustomPath);
    menu()->addSeparator();
    QAction* current = path.isEmpty() ? nullptr : addPathItem(path);
    if (!recentPaths.isEmpty()) {
        menu()->addSeparator();
        krel::addHeaderItem(menu(), tr("Recent"));
        for (const QString& recent : recentPaths) {
            if (recent != path)
                addPathItem(recent);
        }
    }
    select(current);
}

void PathPopUpButton::chooseCustomPath()
{
    QFileDialog panel(this);
    // Points to a dialog on the stack, so it is set back to null as soon as exec returns.
    openPanel_ = &panel;
    panel.setFileMode(QFileDialog::Directory);
    panel.setOption(QFileDialog::ShowDirsOnly);
    panel.setDirectory(recentPaths.isEmpty() ? QDir::homePath() : recentPaths.first());
    const bool confirmed = panel.exec() == QDialog::Accepted && !panel.selectedFiles().isEmpty();
    openPanel_ = nullptr;
    if (!confirmed)
        return;
    const QString path = panel.selectedFiles().first();
    // In an empty menu value(0) is null, and insertAction then appends the row.
    select(addPathItem(path, menu()->actions().value(0)));
    emit pathChosen(path);
}

} // namespace krel
