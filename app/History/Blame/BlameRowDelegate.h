#pragma once

#include <QStyledItemDelegate>

namespace krel {

class AuthorAvatars;
class BlameTableModel;

// Paints a blame row on its first text line: the author's avatar, the revision link (six
// digits), the author date, the message and the open-in-window button. Pending and unknown
// rows say so instead.
class BlameRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Where the parts of a row lie, for painting and for hits.
    struct Parts {
        QRect avatar;
        QRect link;
        QRect date;
        QRect message;
        QRect button;
    };
    static Parts parts(const QRect& row, int lineHeight, const QFontMetrics& metrics);

    BlameRowDelegate(const BlameTableModel& model, AuthorAvatars& avatars, QObject* parent = nullptr);
    void setLineHeight(int height) { lineHeight_ = height; }
    int lineHeight() const { return lineHeight_; }
    static QFont linkFont();

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const BlameTableModel& model_;
    AuthorAvatars& avatars_;
    int lineHeight_ = 15;
};

} // namespace krel
