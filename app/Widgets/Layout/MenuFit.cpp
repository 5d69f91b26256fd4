// Menu items carry names from the repository (branches, tags, remotes, files), which may run to
// hundreds of characters: a title wider than half its screen is drawn cut in the middle with an
// ellipsis, so that every menu fits its screen. The item keeps its whole title, which is what a
// screen reader says and what the menus are matched by; its tooltip shows it. The labels of rows
// that are widgets (a submenu's header naming its reference) give way the same way.

#include "Widgets/Layout/ScreenFit.h"

#include <QAction>
#include <QApplication>
#include <QActionEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QToolTip>
#include <QWidgetAction>

#include <algorithm>

namespace krel {

namespace {

int titleRoom(const QWidget* menu)
{
    const QScreen* screen = menu->screen();
    return screen ? screen->availableGeometry().width() / 2 : QWIDGETSIZE_MAX;
}

// The part of a menu item's text before its key, which Qt shows after a tab.
QString titlePart(const QString& text)
{
    return text.left(text.indexOf(u'\t'));
}

int titleWidth(const QString& title, const QFont& font)
{
    return QFontMetrics(font).size(Qt::TextSingleLine | Qt::TextShowMnemonic, title).width();
}

class MenuTitleStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        QSize fitted = size;
        if (type == CT_MenuItem && widget)
            fitted.setWidth(std::min(size.width(), titleRoom(widget)));
        return QProxyStyle::sizeFromContents(type, option, fitted, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || !item || !widget) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionMenuItem cut = *item;
        const QString title = titlePart(item->text);
        if (titleWidth(title, item->font) > titleRoom(widget))
            cut.text = QFontMetrics(item->font).elidedText(title, Qt::ElideMiddle, titleRoom(widget), Qt::TextShowMnemonic)
                       + item->text.mid(title.size());
        QProxyStyle::drawControl(element, &cut, painter, widget);
    }
};

class MenuFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ActionAdded && event->type() != QEvent::ToolTip)
            return false;
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu)
            return false;
        if (event->type() == QEvent::ActionAdded) {
            if (menu->style() != style())
                menu->setStyle(style());
            if (const auto* row = qobject_cast<QWidgetAction*>(static_cast<QActionEvent*>(event)->action());
                row && row->defaultWidget()) {
                for (QLabel* label : row->defaultWidget()->findChildren<QLabel*>()) {
                    label->setMaximumWidth(titleRoom(menu));
                    elideLongWords(label);
                }
            }
            return false;
        }
        const auto* help = static_cast<QHelpEvent*>(event);
        const QAction* item = menu->actionAt(help->pos());
        if (!item || titleWidth(titlePart(item->text()), item->font()) <= titleRoom(menu))
            return false;
        QToolTip::showText(help->globalPos(), titlePart(item->text()).replace(QStringLiteral("&&"), QStringLiteral("&")), menu);
        return true;
    }

private:
    QStyle* style()
    {
        // Made at the first menu, after the application chose its style; one for every menu.
        if (!style_) {
            style_ = new MenuTitleStyle(QStyleFactory::create(QApplication::style()->name()));
            style_->setParent(this);
        }
        return style_;
    }

    QStyle* style_ = nullptr;
};

void installMenuFit()
{
    static MenuFitter* fitter = nullptr;
    if (!fitter && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        fitter = new MenuFitter(qApp);
        qApp->installEventFilter(fitter);
    }
}
// Every application that shows these menus fits them, tests included.
Q_COREAPP_STARTUP_FUNCTION(installMenuFit)

} // namespace

} // namespace krel
