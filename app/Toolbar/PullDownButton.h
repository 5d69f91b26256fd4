#pragma once

#include <QToolButton>

namespace krel {

// A button that opens its menu on a click and shows only its picture, no arrow. Drawn by the
// application's style: a style sheet would keep the palette it was polished with when the
// appearance changes.
class PullDownButton : public QToolButton {
    Q_OBJECT
public:
    explicit PullDownButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace krel
