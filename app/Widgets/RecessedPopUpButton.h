#pragma once

#include <QPushButton>

// A flat pop-up button that draws its own image and title and lights up its title when hovered,
// unless it is on.
class RecessedPopUpButton : public QPushButton {
    Q_OBJECT
public:
    explicit RecessedPopUpButton(const QString& title = {}, QWidget* parent = nullptr);
    bool isMouseOver() const { return mouseOver_; }
    // The title colour the button draws with now.
    QColor titleColor() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool mouseOver_ = false;
};
