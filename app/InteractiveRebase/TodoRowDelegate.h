#pragma once

#include <QImage>
#include <QStyledItemDelegate>

namespace krel {

// Draws the squash connector, the author's avatar and the message's edit button of the todo rows,
// and edits a row's
// command in a pop-up whose items carry tags: 0 to 5 the commands, 7 move up, 8 move down.
class TodoRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int moveUpTag = 7;
    static constexpr int moveDownTag = 8;
    static constexpr int editButtonWidth = 20;

    explicit TodoRowDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where a row's edit button lies in its description cell; empty for rows without one.
    static QRect editButtonRect(const QRect& cell, const QModelIndex& index);
    static void paintSquashGraph(QPainter& painter, const QRect& bounds, int squashType);

signals:
    void commandChosen(int row, int tag);
    void editMessageClicked(int row);
    // The picture of the row's author, asked as the row is drawn; the owner repaints when a
    // better one arrives.
    void avatarRequested(int row, QImage* avatar) const;
};

} // namespace krel
