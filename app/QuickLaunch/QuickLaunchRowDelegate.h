#pragma once

#include <QStyledItemDelegate>

#include <utility>
#include <vector>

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
    // `text` as it fits `width` in `font` (bold where `bold` says): cut at its end with an ellipsis
    // where it is wider, and the bold characters that still show.
    static std::pair<QString, std::vector<int>> fitted(const QString& text, const QFont& font, const std::vector<int>& bold,
                                                       qreal width);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace krel
