#include "Widgets/Menus/HeaderMenuItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

namespace krel {

HeaderMenuItem::HeaderMenuItem(const QString& title, QObject* parent) : QWidgetAction(parent)
{
    setText(title);
    setEnabled(false);
    auto* view = new QWidget;
    view->setMinimumSize(200, 20);
    auto* layout = new QHBoxLayout(view);
    layout->setContentsMargins(10, 0, 0, 0);
    auto* label = new QLabel(title, view);
    QFont font = label->font();
    font.setPointSize(12);
    font.setWeight(QFont::Normal);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Disabled, QPalette::WindowText));
    label->setPalette(palette);
    layout->addWidget(label);
    setDefaultWidget(view);
}

HeaderMenuItem* addHeaderItem(QMenu* menu, const QString& title)
{
    auto* item = new HeaderMenuItem(title, menu);
    menu->addAction(item);
    return item;
}

} // namespace krel
