#pragma once

#include <QStyledItemDelegate>

namespace krel {

// Draws a palette row: section headers small and grey; entries with their icon, title and
// secondary text, the characters the query matched in bold.
class QuickLaunchRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int headerHeight = 17;
    static constexpr int rowHeight = 25;

    // The characters of `text` to draw bold for `query` (as typed); none without a match.
    static std::vector<int> highlighted(const QString& query, const QString& text);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace krel
