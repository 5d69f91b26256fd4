#include "InteractiveRebase/TodoRowDelegate.h"

#include "Appearance/Theme.h"
#include "InteractiveRebase/TodoTableModel.h"

#include <QComboBox>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace krel {

TodoRowDelegate::TodoRowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QRect TodoRowDelegate::editButtonRect(const QRect& cell, const QModelIndex& index)
{
    const QString command = index.sibling(index.row(), TodoTableModel::command).data().toString();
    if (command == TodoTableModel::commandTitle(InteractiveRebaseCommand::drop) ||
        command == TodoTableModel::commandTitle(InteractiveRebaseCommand::fixup) ||
        command == TodoTableModel::commandTitle(InteractiveRebaseCommand::squash))
        return {};
    return {cell.right() - editButtonWidth, cell.top(), editButtonWidth, cell.height()};
}

void TodoRowDelegate::paintSquashGraph(QPainter& painter, const QRect& bounds, int squashType)
{
    const auto type = SquashType(squashType);
    if (type == SquashType::none)
        return;
    // Drawn in a y-up frame: the connector runs from the group's newest row down to its target.
    const QRectF rect(bounds);
    const double x = rect.left() + rect.width() / 2 - 2;
    const double y = rect.top() + rect.height() / 2;
    const QColor color = Theme::shared().rebaseSquashGraphColor.color();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.5));
    painter.setBrush(color);
    QPainterPath line;
    switch (type) {
    case SquashType::middle:
    case SquashType::through:
        line.moveTo(x, rect.top());
        line.lineTo(x, rect.bottom());
        break;
    case SquashType::start:
        line.moveTo(x, y);
        line.lineTo(x, rect.bottom());
        break;
    case SquashType::target:
        line.moveTo(x, rect.top());
        line.cubicTo(x, y + 1, rect.right() - 6, y + 1, rect.right() - 6, y + 1);
        break;
    case SquashType::none:
        break;
    }
    painter.strokePath(line, painter.pen());
    if (type == SquashType::start || type == SquashType::middle)
        painter.drawEllipse(QRectF(x - 3, y - 3, 6, 6));
    if (type == SquashType::target)
        painter.drawPolygon(QPolygonF({QPointF(rect.right() - 10, y + 3), QPointF(rect.right(), y),
                                       QPointF(rect.right() - 10, y - 3)}));
    painter.restore();
}

void TodoRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (index.column() == TodoTableModel::graph)
        paintSquashGraph(*painter, option.rect, index.data(TodoTableModel::squashTypeRole).toInt());
    if (index.column() == TodoTableModel::avatar) {
        QImage avatar;
        emit avatarRequested(index.row(), &avatar);
        const int side = std::max(0, std::min(option.rect.width(), option.rect.height()) - 4);
        QRect square(0, 0, side, side);
        square.moveCenter(option.rect.center());
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(square, avatar);
        painter->restore();
    }
    if (index.column() == TodoTableModel::description) {
        const QRect button = editButtonRect(option.rect, index);
        if (!button.isEmpty())
            painter->drawText(button, Qt::AlignCenter, QStringLiteral("✎"));
    }
}

QWidget* TodoRowDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* popUp = new QComboBox(parent);
    popUp->setAccessibleName(tr("Action"));
    for (int tag = 0; tag <= int(InteractiveRebaseCommand::drop); ++tag)
        popUp->addItem(TodoTableModel::commandTitle(InteractiveRebaseCommand(tag)), tag);
    popUp->insertSeparator(popUp->count());
    popUp->addItem(tr("Move Up"), moveUpTag);
    popUp->addItem(tr("Move Down"), moveDownTag);
    const int row = index.row();
    connect(popUp, &QComboBox::activated, this, [self = const_cast<TodoRowDelegate*>(this), popUp, row](int item) {
        const int tag = popUp->itemData(item).toInt();
        // The list changes under the editor: close it first.
        emit self->closeEditor(popUp);
        emit self->commandChosen(row, tag);
    });
    return popUp;
}

void TodoRowDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* popUp = qobject_cast<QComboBox*>(editor);
    const QString title = index.data().toString();
    for (int tag = 0; popUp && tag <= int(InteractiveRebaseCommand::drop); ++tag)
        if (TodoTableModel::commandTitle(InteractiveRebaseCommand(tag)) == title)
            popUp->setCurrentIndex(tag);
}

bool TodoRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease && index.column() == TodoTableModel::description) {
        const QRect button = editButtonRect(option.rect, index);
        if (!button.isEmpty() && button.contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            emit editMessageClicked(index.row());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace krel
