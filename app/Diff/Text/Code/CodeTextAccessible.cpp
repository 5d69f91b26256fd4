#include "Diff/Text/Code/CodeTextAccessible.h"

#include "Diff/Text/Code/CodeTextView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QScrollBar>

#include <algorithm>

namespace krel {

namespace {

class AccessibleCodeText : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleCodeText(CodeTextView* view) : QAccessibleWidget(view, QAccessible::EditableText) { }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }
    QString text(QAccessible::Text kind) const override
    {
        // Small texts only: a reader asks for the value often, and diffs run to megabytes.
        if (kind == QAccessible::Value)
            return QString();
        return QAccessibleWidget::text(kind);
    }

    void selection(int index, int* start, int* end) const override
    {
        const auto [low, high] = view()->selectedRange();
        *start = *end = 0;
        if (index == 0 && high > low) {
            *start = int(low);
            *end = int(high);
        }
    }
    int selectionCount() const override
    {
        const auto [low, high] = view()->selectedRange();
        return high > low ? 1 : 0;
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { view()->setSelection(cursorPosition(), cursorPosition()); }
    void setSelection(int, int start, int end) override { view()->setSelection(clamp(start), clamp(end)); }
    // Where the moving end of the selection stands; after a whole chosen line, on that line.
    int cursorPosition() const override
    {
        const auto [low, high] = view()->selectedRange();
        qsizetype position = view()->cursorPosition();
        if (position == high && high > low && position > 0 && view()->text().at(position - 1) == u'\n')
            --position;
        return int(position);
    }
    void setCursorPosition(int position) override
    {
        view()->setSelection(clamp(position), clamp(position));
        view()->revealCharacter(clamp(position));
    }
    QString text(int start, int end) const override
    {
        return view()->text().mid(clamp(start), clamp(end) - clamp(start));
    }
    int characterCount() const override { return int(view()->text().size()); }
    QRect characterRect(int offset) const override
    {
        const QPointF document = view()->characterPoint(clamp(offset));
        const QPoint inViewport(int(document.x() - view()->horizontalScrollBar()->value()),
                                int(view()->viewportY(document.y())));
        const QPoint global = view()->viewport()->mapToGlobal(inViewport);
        return {global, QSize(int(view()->fontMetrics().averageCharWidth()), int(view()->lineHeight()))};
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = view()->viewport()->mapFromGlobal(point);
        return int(view()->characterAt(view()->documentPoint(local)));
    }
    void scrollToSubstring(int start, int) override { view()->revealCharacter(clamp(start)); }
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return QString();
    }

private:
    CodeTextView* view() const { return static_cast<CodeTextView*>(widget()); }
    qsizetype clamp(int offset) const { return std::clamp<qsizetype>(offset, 0, view()->text().size()); }
};

QAccessibleInterface* accessibleCodeTextFactory(const QString&, QObject* object)
{
    if (auto* view = qobject_cast<CodeTextView*>(object))
        return new AccessibleCodeText(view);
    return nullptr;
}

} // namespace

void installCodeTextAccessible()
{
    static const bool installed = (QAccessible::installFactory(accessibleCodeTextFactory), true);
    Q_UNUSED(installed);
}

void notifyCodeTextSelection(CodeTextView* view)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
    QAccessibleTextInterface* text = accessible ? accessible->textInterface() : nullptr;
    if (!text)
        return;
    const auto [low, high] = view->selectedRange();
    QAccessibleTextSelectionEvent selection(view, int(low), int(high));
    QAccessible::updateAccessibility(&selection);
    QAccessibleTextCursorEvent caret(view, text->cursorPosition());
    QAccessible::updateAccessibility(&caret);
}

void notifyCodeTextContent(CodeTextView* view)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent changed(view, QAccessible::VisibleDataChanged);
    QAccessible::updateAccessibility(&changed);
}

} // namespace krel
