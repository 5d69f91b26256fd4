#pragma once

#include <QWidget>

namespace krel {

// A separator line in the theme's separator colour: horizontal along the bottom edge, or vertical.
class ThemedLine : public QWidget {
    Q_OBJECT
public:
    explicit ThemedLine(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation orientation_;
};

} // namespace krel
