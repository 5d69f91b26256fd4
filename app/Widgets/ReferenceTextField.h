#pragma once

#include "Appearance/ThemeColor.h"

#include <QFont>
#include <QLabel>

class ReferenceTextFieldDelegate;

// A label that acts as a link: drawn with one set of attributes while the mouse is away and
// another while it is over the label; a mouse-down goes to the delegate.
class ReferenceTextField : public QLabel {
    Q_OBJECT
public:
    struct FontAttributes {
        QFont font;
        ThemeColor foregroundColor;
        bool underline = false;
    };

    explicit ReferenceTextField(QWidget* parent = nullptr);

    const FontAttributes& normalFontAttributes() const { return normalFontAttributes_; }
    void setNormalFontAttributes(FontAttributes attributes);
    const FontAttributes& hoveredFontAttributes() const { return hoveredFontAttributes_; }
    void setHoveredFontAttributes(FontAttributes attributes);
    bool isHovered() const { return hovered_; }

    ReferenceTextFieldDelegate* referenceDelegate = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const FontAttributes& currentAttributes() const { return hovered_ ? hoveredFontAttributes_ : normalFontAttributes_; }
    void render();

    FontAttributes normalFontAttributes_;
    FontAttributes hoveredFontAttributes_;
    bool hovered_ = false;
};
