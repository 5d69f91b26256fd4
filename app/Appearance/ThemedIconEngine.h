#pragma once

#include <QIcon>
#include <QIconEngine>

namespace krel {

// An icon with one picture for light and one for dark appearances, chosen each time it is
// drawn: from the palette of the widget it is drawn on, else the application's.
class ThemedIconEngine : public QIconEngine {
public:
    ThemedIconEngine(QIcon light, QIcon dark);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;

private:
    const QIcon& variant(const QPalette& palette) const;

    QIcon light_;
    QIcon dark_;
};

} // namespace krel
