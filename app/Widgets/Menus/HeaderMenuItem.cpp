/*
 * Builds a menu row from a widget holding a label and, when a handler is given, a help button. The
 * action is enabled just in that second case, so the label takes its grey from the palette instead
 * of from the row's state.
 */
#include "Widgets/Menus/HeaderMenuItem.h"

#include "Appearance/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace krel {

HeaderMenuItem::HeaderMenuItem(const QString& title, QObject* parent, const std::function<void()>& help)
    : QWidgetAction(parent)
{
    setText(title);
    // A disabled action disables its row, and with it the help button.
    setEnabled(bool(help));
    auto* view = new QWidget;
    view->setMinimumSize(200, 20);
    auto* layout = new QHBoxLayout(view);
    layout->setContentsMargins(10, 0, 20, 0);
    auto* label = new QLabel(title, view);
    QFont font = label->font();
    font.setPointSize(12);
    font.setWeight(QFont::Normal);
    label->setFont(font);
    QPalette palette = label->palette();
    // Sets the disabled colour for all colour groups; otherwise the title of an enabled row with
    // help would look like a normal item.
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Disabled, QPalette::WindowText));
    label->setPalette(palette);
    layout->addWidget(label, 1);
    if (help) {
        auto* button = new QToolButton(view);
        button->setAutoRaise(true);
        button->setIcon(Theme::image(QStringLiteral("QuestionMarkIcon")));
        button->setIconSize(QSize(16, 16));
        button->setFixedSize(16, 16);
        button->setToolTip(tr("Help"));
        button->setAccessibleName(tr("Help"));
        connect(button, &QToolButton::clicked, this, [this, help] {
            // The menu closes before the handler runs, so help does not open under a popup that
            // still grabs input. With a parent that is not a QMenu this step is skipped.
            if (auto* menu = qobject_cast<QMenu*>(this->parent()))
                menu->close();
            help();
        });
        layout->addWidget(button);
    }
    // The action takes ownership of the widget, which was created without a parent.
    setDefaultWidget(view);
}

HeaderMenuItem* addHeaderItem(QMenu* menu, const QString& title, const std::function<void()>& help)
{
    auto* item = new HeaderMenuItem(title, menu, help);
    menu->addAction(item);
    return item;
}

} // namespace krel
