#pragma once

#include <QLabel>

namespace krel {

// A one-line label that reports clicks on its text; clicks on the empty rest of the field are
// not clicks on the text. A text too long for it is cut at its end.
class ClickableTextField : public QLabel {
    Q_OBJECT
public:
    explicit ClickableTextField(QWidget* parent = nullptr);

    // The rectangle the text takes in the field.
    QRect textRect() const;

signals:
    void textClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace krel
