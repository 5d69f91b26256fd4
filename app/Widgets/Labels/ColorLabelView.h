#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace krel {

// A 9 × 9 mark of a folder: a ring in its label colour, or a dot while its work tree has changes
// (light grey when the folder has no colour).
class ColorLabelView : public QWidget {
    Q_OBJECT
public:
    explicit ColorLabelView(QWidget* parent = nullptr);

    void setColor(std::optional<QColor> color);
    void setDirty(bool dirty);
    bool isDirty() const { return isDirty_; }

    QSize sizeHint() const override { return {9, 9}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> color_;
    bool isDirty_ = false;
};

} // namespace krel
