/*
 * Presents a code view to screen readers as read-only text in which a marked row is read with its
 * mark and ": " before it. The reader's offsets count those added characters and the view's do
 * not, so toView maps offsets that come in and toReader maps positions that go out. Both rest on
 * one table of summed mark lengths, built on first need and again when the view's rowMarksVersion
 * differs. The free functions at the end install the factory and report changes to Qt's
 * accessibility layer.
 */
#include "Diff/Text/Code/CodeTextAccessible.h"

#include "Diff/Text/Code/CodeTextView.h"
#include "Widgets/Accessibility/AccessibleRoles.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace krel {

namespace {

// The view's text with each row's mark before it ("added: ", "removed: "), for the kind of line
// that colours alone show. Offsets are the reader's, in that text; the view's own are mapped.
class AccessibleCodeText : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleCodeText(CodeTextView* view) : QAccessibleWidget(view, QAccessible::EditableText) { }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast to the text interface has to come before the conversion to void*: the caller
        // casts straight back to that type, and as the second base it lies at another address than
        // the object itself.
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
        // The two offsets stay 0 for an index other than 0 and while nothing is selected.
        const auto [low, high] = view()->selectedRange();
        *start = *end = 0;
        if (index == 0 && high > low) {
            *start = toReader(low);
            *end = toReader(high);
        }
    }
    int selectionCount() const override
    {
        const auto [low, high] = view()->selectedRange();
        return high > low ? 1 : 0;
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override
    {
        // Collapses to the reading position rather than the raw cursor, so that after a whole row
        // was chosen the caret stays on that row and not on the next.
        const qsizetype caret = view()->readingPosition();
        view()->setSelection(caret, caret);
    }
    void setSelection(int, int start, int end) override { view()->setSelection(toView(start), toView(end)); }
    int cursorPosition() const override { return toReader(view()->readingPosition()); }
    void setCursorPosition(int position) override
    {
        view()->setSelection(toView(position), toView(position));
        view()->revealCharacter(toView(position));
    }
    QString text(int start, int end) const override
    {
        // With marks, the rows from the one holding start are composed one by one and cut to the
        // range asked for. For a row "x" marked "added", read as "added: x", text(3, 8) gives "ed:
        // x".
        const Marks& marks = currentMarks();
        start = std::clamp(start, 0, characterCount());
        // Clamped to start, not to 0, so the length is never negative when the two come in the
        // wrong order.
        end = std::clamp(end, start, characterCount());
        if (marks.before.empty())
            return view()->text().mid(start, end - start);
        QString out;
        out.reserve(end - start);
        for (int row = rowOfReader(start); row < view()->rowCount() && readerRowStart(row) < end; ++row) {
            const QString mark = view()->accessibleRowMark(row);
            QString read = mark.isEmpty() ? QString() : mark + QStringLiteral(": ");
            read += rowText(row);
            // Above 0 only in the first row, when start lies inside it; the later rows are taken
            // from their beginning.
            const qsizetype from = std::max<qsizetype>(0, start - readerRowStart(row));
            out += QStringView(read).sliced(from, std::min<qsizetype>(read.size(), end - readerRowStart(row)) - from);
        }
        return out;
    }
    int characterCount() const override
    {
        const Marks& marks = currentMarks();
        return int(view()->text().size() + (marks.before.empty() ? 0 : marks.before.back()));
    }
    QRect characterRect(int offset) const override
    {
        // Goes from document to viewport to screen coordinates. The size is that of an average
        // character and one line, not of the glyph at the offset.
        const QPointF document = view()->characterPoint(toView(offset));
        const QPoint inViewport(int(document.x() - view()->horizontalScrollBar()->value()),
                                int(view()->viewportY(document.y())));
        const QPoint global = view()->viewport()->mapToGlobal(inViewport);
        return {global, QSize(int(view()->fontMetrics().averageCharWidth()), int(view()->lineHeight()))};
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = view()->viewport()->mapFromGlobal(point);
        return toReader(view()->characterAt(view()->documentPoint(local)));
    }
    void scrollToSubstring(int start, int) override { view()->revealCharacter(toView(start)); }
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return QString();
    }

private:
    // The marks' lengths summed over the rows before each row (and all rows at the end); empty
    // while no row has one.
    struct Marks {
        // Starts at the largest value so that the first lookup counts as out of date and builds
        // the table.
        quint64 version = ~quint64(0);
        std::vector<qsizetype> before;
    };

    CodeTextView* view() const { return static_cast<CodeTextView*>(widget()); }

    const Marks& currentMarks() const
    {
        // Each mapping comes through here, so the walk over all rows is made once per version.
        // Marks "added", none and "removed" give lengths 7, 0 and 9 and the sums 0, 7, 7, 16.
        if (marks_.version == view()->rowMarksVersion())
            return marks_;
        marks_.version = view()->rowMarksVersion();
        marks_.before.assign(size_t(view()->rowCount()) + 1, 0);
        bool any = false;
        for (int row = 0; row < view()->rowCount(); ++row) {
            const qsizetype length = markLength(row);
            any = any || length > 0;
            marks_.before[size_t(row) + 1] = marks_.before[size_t(row)] + length;
        }
        // An empty table tells the other methods that reader and view offsets are equal.
        if (!any)
            marks_.before.clear();
        return marks_;
    }
    qsizetype markLength(int row) const
    {
        const qsizetype length = view()->accessibleRowMark(row).size();
        // The 2 is the ": " that text() puts after a mark; the two must stay in step or offsets
        // drift by row.
        return length > 0 ? length + 2 : 0;
    }
    QStringView rowText(int row) const
    {
        // Unlike the view's rowLength, this includes the row's line feed, which the reader's text
        // needs between rows.
        const qsizetype start = view()->rowStart(row);
        const qsizetype end = row + 1 < view()->rowCount() ? view()->rowStart(row + 1) : view()->text().size();
        return QStringView(view()->text()).sliced(start, end - start);
    }
    qsizetype readerRowStart(int row) const
    {
        const Marks& marks = currentMarks();
        return view()->rowStart(row) + (marks.before.empty() ? 0 : marks.before[size_t(row)]);
    }
    int rowOfReader(qsizetype offset) const
    {
        // Finds the last row that starts at or before the offset. The middle is rounded up because
        // low = middle would otherwise loop forever once high is low + 1.
        int low = 0;
        int high = view()->rowCount() - 1;
        while (low < high) {
            const int middle = (low + high + 1) / 2;
            if (readerRowStart(middle) <= offset)
                low = middle;
            else
                high = middle - 1;
        }
        return low;
    }
    // A view position's reader offset: the start of a row is before its mark, the rest after it.
    int toReader(qsizetype position) const
    {
        const Marks& marks = currentMarks();
        position = std::clamp<qsizetype>(position, 0, view()->text().size());
        if (marks.before.empty())
            return int(position);
        // With "a" and "b" on two rows marked "added", view position 2, the start of row 1,
        // becomes 2 + 7 = 9, before the mark. Position 3, after the "b", becomes 3 + 14 = 17.
        const int row = view()->rowOfCharacter(position);
        const bool rowStart = position == view()->rowStart(row);
        return int(position + marks.before[size_t(row) + (rowStart ? 0 : 1)]);
    }
    // A reader offset's view position; within a mark, the start of its row.
    qsizetype toView(int offset) const
    {
        const Marks& marks = currentMarks();
        if (marks.before.empty())
            return std::clamp<qsizetype>(offset, 0, view()->text().size());
        const int row = rowOfReader(std::max(0, offset));
        const qsizetype mark = marks.before[size_t(row) + 1] - marks.before[size_t(row)];
        // In the same example, offsets 9 to 16 of row 1 all give view position 2, since the
        // difference is held at 0 within the mark; 17 gives 3.
        const qsizetype intoRow = std::max<qsizetype>(0, offset - readerRowStart(row) - mark);
        return std::min(view()->rowStart(row) + intoRow, view()->text().size());
    }

    mutable Marks marks_;
};

QAccessibleInterface* accessibleCodeTextFactory(const QString&, QObject* object)
{
    // Null for any other object leaves it to the other factories.
    if (auto* view = qobject_cast<CodeTextView*>(object))
        return new AccessibleCodeText(view);
    return nullptr;
}

} // namespace

void installCodeTextAccessible()
{
    // The static's initialiser runs once, however many views call this from their constructors;
    // the comma expression only gives it a value.
    static const bool installed = (accessibility::installFactoryBeneathRoles(accessibleCodeTextFactory), true);
    Q_UNUSED(installed);
}

void notifyCodeTextSelection(CodeTextView* view)
{
    // The view calls this for each mouse move of a drag, so it returns early when no assistive
    // tool listens.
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
    // Names no changed range, so it serves new content and changed row marks alike.
    QAccessibleEvent changed(view, QAccessible::VisibleDataChanged);
    QAccessible::updateAccessibility(&changed);
}

} // namespace krel
