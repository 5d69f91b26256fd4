#include "Widgets/Layout/ScreenFit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <algorithm>

namespace krel {

namespace {

// Marks a widget that was narrowed to fit: its tooltip shows the text it may no longer show whole.
constexpr char gaveWay[] = "krelGaveWayToScreen";
// Narrower than this a control would no longer say what it is.
constexpr int narrowest = 80;

bool isFitted(const QWidget* widget)
{
    if (!widget->isWindow())
        return false;
    // Menus, tooltips and popovers place themselves beside what they belong to.
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet;
}

QMargins frameOf(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    if (handle && handle->isVisible() && !handle->frameMargins().isNull())
        return handle->frameMargins();
    // Not yet shown, its frame is not known. A window of its own was placed by its owner, frame and
    // all (the window manager keeps its own decoration on the screen); a window, sheet or alert
    // opened over one gets the frame the desktop gives its other windows, and before any is shown
    // a title bar and thin borders stand for it.
    if (!window->parentWidget())
        return {};
    if (const QMargins known = desktopFrame(); !known.isNull())
        return known;
    constexpr int border = 4;
    return QMargins(border, window->style()->pixelMetric(QStyle::PM_TitleBarHeight), border, border);
}

QRect availableArea(const QWidget* window)
{
    // A sheet or an alert opens over its window, on that window's screen.
    const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QScreen* screen = parent && parent->screen() ? parent->screen() : window->screen();
    return screen ? screen->availableGeometry() : QRect();
}

// The width a layout grants the widget at the least (what Qt's layouts take from it).
int leastWidth(const QWidget* widget)
{
    if (widget->minimumWidth() > 0)
        return widget->minimumWidth();
    const QSizePolicy::Policy policy = widget->sizePolicy().horizontalPolicy();
    if (policy == QSizePolicy::Ignored)
        return 0;
    return policy & QSizePolicy::ShrinkFlag ? widget->minimumSizeHint().width()
                                            : std::max(widget->sizeHint().width(), widget->minimumSizeHint().width());
}

// Measured without activating the window's layout, which would widen the window to it first. The
// layouts inside it are brought up to date, deepest first, so that a text set a moment ago counts.
int neededWidth(QWidget* window)
{
    const QList<QWidget*> inside = window->findChildren<QWidget*>();
    for (auto child = inside.crbegin(); child != inside.crend(); ++child)
        if (!(*child)->isWindow() && (*child)->layout())
            (*child)->layout()->activate();
    if (QLayout* layout = window->layout())
        return layout->totalMinimumSize().width();
    return window->minimumSizeHint().width();
}

bool insideScrollArea(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* above = widget->parentWidget(); above && above != window; above = above->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(above))
            return true;
    return false;
}

QString shownText(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text().remove(u'&');
    return {};
}

// The widest control of the window (one that gave way before may give more); a container's width
// is its children's, and what a scroll area holds scrolls.
QWidget* widestControl(QWidget* window)
{
    QWidget* widest = nullptr;
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (child->isWindow() || child->layout() || !child->isVisibleTo(window) || insideScrollArea(child, window))
            continue;
        if (!widest || leastWidth(child) > leastWidth(widest))
            widest = child;
    }
    return widest;
}

void giveWay(QWidget* control, int width)
{
    control->setProperty(gaveWay, true);
    if (auto* label = qobject_cast<QLabel*>(control); label && label->pixmap().isNull()) {
        label->setWordWrap(true);
        label->setTextInteractionFlags(label->textInteractionFlags() | Qt::TextSelectableByMouse);
        if (leastWidth(label) <= width)
            return;
    }
    // The list shows every entry whole.
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(std::max(1, width / std::max(1, combo->fontMetrics().averageCharWidth()) - 4));
        return;
    }
    // A word longer than the line: cut, the whole of it selectable and in the tooltip.
    control->setMinimumWidth(width);
}

void fitContentWidth(QWidget* window, int room)
{
    // The widest gives way first; the bound only guards against a layout that never settles.
    for (int step = 0; step < 64; ++step) {
        const int excess = neededWidth(window) - room;
        if (excess <= 0)
            return;
        QWidget* widest = widestControl(window);
        if (!widest || leastWidth(widest) <= narrowest)
            return;
        giveWay(widest, std::max(narrowest, leastWidth(widest) - excess));
    }
}

bool showCutText(QWidget* widget, QHelpEvent* help)
{
    const QString text = shownText(widget);
    const auto* label = qobject_cast<const QLabel*>(widget);
    const int needed = label ? label->minimumSizeHint().width() : widget->sizeHint().width();
    if (!widget->toolTip().isEmpty() || text.isEmpty() || needed <= widget->width())
        return false;
    QToolTip::showText(help->globalPos(), text, widget);
    return true;
}

// Moves the window so that its middle is at `centre`, as far as its screen lets it.
void placeInside(QWidget* window, QPoint centre)
{
    const QRect inner = availableArea(window).marginsRemoved(frameOf(window));
    QRect shown(QPoint(), window->size());
    shown.moveCenter(centre);
    const QPoint place(std::clamp(shown.x(), inner.left(), std::max(inner.left(), inner.right() + 1 - shown.width())),
                       std::clamp(shown.y(), inner.top(), std::max(inner.top(), inner.bottom() + 1 - shown.height())));
    if (place != window->geometry().topLeft())
        window->move(window->pos() + (place - window->geometry().topLeft()));
}

// Qt centres a sheet or an alert on where the window system last put its window, which for a
// window that has just opened is not yet where it shows: once placed, it goes over the middle of
// its window as the application knows it.
void placeOverItsWindowOnceShown(QWidget* sheet)
{
    QTimer::singleShot(0, sheet, [sheet] {
        const QWidget* over = sheet->parentWidget() ? sheet->parentWidget()->window() : nullptr;
        if (sheet->isVisible() && over && over->isVisible())
            placeInside(sheet, over->geometry().center());
    });
}

// Larger than its room, or a sheet or alert that its growth pushed past the screen's edge.
bool needsFit(const QWidget* window)
{
    const QSize room = roomFor(window);
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    if (window->width() > room.width() || window->height() > room.height() || least.width() > room.width()
        || least.height() > room.height())
        return true;
    return window->parentWidget() && !availableArea(window).marginsRemoved(frameOf(window)).contains(window->geometry());
}

// A label narrower than a word of its text (than a line, unwrapped) shows it cut in the middle
// with an ellipsis, the whole text in its tooltip; the other words wrap as they would.
bool paintElided(QLabel* label)
{
    const QString text = label->text();
    const bool rich = label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    const QRect area = label->contentsRect();
    if (rich || text.isEmpty() || label->minimumSizeHint().width() <= label->width() || area.width() <= 0)
        return false;
    label->setProperty(gaveWay, true);
    const QFontMetrics metrics(label->font());
    const bool wraps = label->wordWrap();
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        QStringList words = wraps ? line.split(u' ') : QStringList{line};
        for (QString& word : words)
            if (metrics.horizontalAdvance(word) > area.width())
                word = metrics.elidedText(word, Qt::ElideMiddle, area.width());
        line = words.join(u' ');
    }
    QPainter painter(label);
    painter.setPen(label->palette().color(label->isEnabled() ? QPalette::Active : QPalette::Disabled, label->foregroundRole()));
    painter.setFont(label->font());
    painter.drawText(area, int(label->alignment()) | (wraps ? Qt::TextWordWrap : 0), lines.join(u'\n'));
    return true;
}

// A sheet or an alert, shown: its width stays what it opened with or the user gave it.
bool keepsItsWidth(const QWidget* window)
{
    return qobject_cast<const QDialog*>(window) && window->parentWidget() && window->isVisible();
}

class ScreenFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Show:
            // Before the window is mapped, so that it never shows larger. A dialog not placed yet
            // is only sized: Qt centres it on its window next, inside the screen, unless it was
            // moved, which would pin it to the screen's corner.
            if (isFitted(widget)) {
                const bool placedByQt = qobject_cast<QDialog*>(widget) && !widget->testAttribute(Qt::WA_Moved);
                fitToScreen(widget, placedByQt);
                if (placedByQt && widget->parentWidget())
                    placeOverItsWindowOnceShown(widget);
            }
            return false;
        case QEvent::LayoutRequest:
            // Before the layout widens it: a message or a long entry in a sheet wraps, or is cut,
            // within the width it has, so that its buttons stay where they are.
            keepWidth(widget);
            [[fallthrough]];
        case QEvent::Resize:
        case QEvent::Move:
            // Content that grew (a message, a row shown) may have widened the window past the screen;
            // a window manager mapping a sheet may still move it past the screen's edge (its title
            // bar off the screen) after it was placed over its window: back over its window.
            if (isFitted(widget) && widget->isVisible())
                QTimer::singleShot(0, widget, [widget = QPointer<QWidget>(widget)] {
                    if (widget && widget->isVisible() && needsFit(widget))
                        fitToScreen(widget);
                });
            return false;
        case QEvent::Paint:
            // A window's plain label squeezed by its neighbours is cut the same way; labels that
            // paint themselves keep their look.
            if (auto* label = qobject_cast<QLabel*>(widget);
                label && (qobject_cast<QDialog*>(label->window()) || label->metaObject() == &QLabel::staticMetaObject))
                return paintElided(label);
            return false;
        case QEvent::ToolTip:
            return widget->property(gaveWay).toBool() && showCutText(widget, static_cast<QHelpEvent*>(event));
        default:
            return false;
        }
    }
};

} // namespace

namespace {

void installScreenFit()
{
    static ScreenFitter* fitter = nullptr;
    if (!fitter && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        fitter = new ScreenFitter(qApp);
        qApp->installEventFilter(fitter);
    }
}
// Every application that shows these windows fits them, tests included.
Q_COREAPP_STARTUP_FUNCTION(installScreenFit)

} // namespace

QMargins desktopFrame()
{
    for (const QWidget* shown : QApplication::topLevelWidgets())
        if (shown->windowType() == Qt::Window && shown->windowHandle() && shown->windowHandle()->isVisible() &&
            !shown->windowHandle()->frameMargins().isNull())
            return shown->windowHandle()->frameMargins();
    return {};
}

QRect wholeOnScreen(const QRect& geometry, QSize minimum)
{
    const QScreen* screen = QGuiApplication::screenAt(geometry.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return geometry;
    const QRect room = screen->availableGeometry().marginsRemoved(desktopFrame());
    QRect fitted(geometry.topLeft(), geometry.size().boundedTo(room.size()).expandedTo(minimum.boundedTo(room.size())));
    fitted.moveLeft(std::clamp(fitted.left(), room.left(), room.right() + 1 - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), room.top(), room.bottom() + 1 - fitted.height()));
    return fitted;
}

QSize roomFor(const QWidget* window)
{
    const QRect area = availableArea(window);
    if (area.isEmpty())
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QMargins frame = frameOf(window);
    return area.size().shrunkBy(frame);
}

void keepWidth(QWidget* window)
{
    if (isFitted(window) && keepsItsWidth(window))
        fitContentWidth(window, std::min(window->width(), roomFor(window).width()));
}

void elideLongWords(QLabel* label)
{
    label->setProperty(gaveWay, true);
}

void fitToScreen(QWidget* window, bool sizeOnly)
{
    const QRect area = availableArea(window);
    if (area.isEmpty())
        return;
    const QSize room = roomFor(window);
    fitContentWidth(window, room.width());
    // What still does not fit is squeezed: Qt's layouts take from the largest parts first, so
    // the buttons keep their size.
    const QSize least = window->layout() ? window->layout()->totalMinimumSize() : window->minimumSize();
    if (std::max(least.width(), window->minimumWidth()) > room.width())
        window->setMinimumWidth(room.width());
    if (std::max(least.height(), window->minimumHeight()) > room.height())
        window->setMinimumHeight(room.height());
    const QRect before = window->geometry();
    const QSize size = window->size().boundedTo(room);
    const bool resized = size != window->size();
    if (resized)
        window->resize(size);
    // A window of its own that fits stays where the user or the session put it.
    if (sizeOnly || (!resized && !window->parentWidget()))
        return;
    // A sheet or an alert goes over its window, whatever place it was given before its window's
    // was known; a window of its own shrinks about its centre, so one centred on its screen stays so.
    const QWidget* over =
        qobject_cast<QDialog*>(window) && window->parentWidget() ? window->parentWidget()->window() : nullptr;
    placeInside(window, over && over->isVisible() ? over->geometry().center() : before.center());
}

} // namespace krel
