#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

// A 9-pixel ring in a label colour, or a filled dot when dirty (light grey without a colour).
class ColorLabelView : public QWidget {
    Q_OBJECT
public:
    explicit ColorLabelView(QWidget* parent = nullptr);

    std::optional<QColor> color;
    bool isDirty = false;

    QSize sizeHint() const override { return { 9, 9 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
