#pragma once

#include <QWidget>

// A container with a one-pixel border in the named colour "ControlBorderColor".
class BorderedView : public QWidget {
    Q_OBJECT
public:
    explicit BorderedView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
