#pragma once

#include <QScrollArea>

// A scroll area that scrolls itself only for horizontal wheel gestures and hands vertical ones
// to the enclosing view. With `horizontalOnly` false it hands every wheel event on.
class HorizontalScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit HorizontalScrollArea(QWidget* parent = nullptr, bool scrollsHorizontally = true);
    bool isScrollingHorizontally() const { return horizontal_; }

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    bool scrolls_;
    bool horizontal_ = false;
};
