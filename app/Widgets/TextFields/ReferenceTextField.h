#pragma once

#include "Appearance/ThemeColor.h"

#include <QFont>
#include <QLabel>

namespace krel {

// A one-line text that acts as a link: only over the text itself (not the blank rest of the
// field) it underlines in the link colour and shows the pointing hand, and a click there emits
// clicked(). A long text is cut in the middle. Given the keys, Return or Space acts as a click.
class ReferenceTextField : public QLabel {
    Q_OBJECT
public:
    struct FontAttributes {
        QFont font;
        ThemeColor foregroundColor;
        bool underline = false;
    };

    // The shared look at rest and under the mouse.
    static const FontAttributes& sharedNormalAttributes();
    static const FontAttributes& sharedHoveredAttributes();

    explicit ReferenceTextField(QWidget* parent = nullptr);

    const FontAttributes& normalFontAttributes() const { return normalFontAttributes_; }
    void setNormalFontAttributes(FontAttributes attributes);
    const FontAttributes& hoveredFontAttributes() const { return hoveredFontAttributes_; }
    void setHoveredFontAttributes(FontAttributes attributes);
    bool isHovered() const { return hovered_; }
    // Where the text is drawn, in the field's coordinates.
    QRect textRect() const;

    // What a click on the text does.
    void activate();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const FontAttributes& currentAttributes() const
    {
        return hovered_ ? hoveredFontAttributes_ : normalFontAttributes_;
    }
    QFont currentFont() const;
    void setHovered(bool hovered);

    FontAttributes normalFontAttributes_;
    FontAttributes hoveredFontAttributes_;
    bool hovered_ = false;
    // After a click the link look waits for the mouse to leave the text and come back.
    bool waitForExit_ = false;
};

} // namespace krel
