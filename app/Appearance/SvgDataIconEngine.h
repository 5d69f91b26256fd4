#pragma once

#include <QByteArray>
#include <QIconEngine>

namespace krel {

// An icon drawn from SVG text held in memory (a picture recoloured for the dark appearance), its
// disabled and selected looks made by the style as for a picture loaded from a file. Drawn only
// when painted, so it may be made on any thread.
class SvgDataIconEngine : public QIconEngine {
public:
    explicit SvgDataIconEngine(QByteArray svg);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;

private:
    QByteArray svg_;
};

} // namespace krel
