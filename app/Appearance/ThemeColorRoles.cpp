/*
 * Keeps theme colours in a widget's palette while the palette it inherits changes. setThemeColor()
 * finds or makes one helper object for the widget, stores the colour by role and applies it. The
 * helper then filters the widget's events and applies all stored roles again when the palette or
 * the parent changes.
 */
#include "Appearance/ThemeColorRoles.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <map>

namespace krel {

namespace {

class ThemeColorRoles : public QObject {
public:
    // The helper is a child of the widget, which deletes it, so no caller has to free it and
    // widget_ stays valid.
    static ThemeColorRoles& of(QWidget* widget)
    {
        for (QObject* child : widget->children())
            if (auto* roles = dynamic_cast<ThemeColorRoles*>(child))
                return *roles;
        return *new ThemeColorRoles(widget);
    }

    void set(QPalette::ColorRole role, const ThemeColor& color)
    {
        colors_.insert_or_assign(role, color);
        apply();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (!applying_ && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange))
            apply();
        // The filter only watches: returning false lets the widget handle the event itself.
        return false;
    }

private:
    explicit ThemeColorRoles(QWidget* widget) : QObject(widget), widget_(widget) { widget->installEventFilter(this); }

    void apply()
    {
        applying_ = true; // setting the palette sends another change
        // Our own roles hold the previous result: resolve from what the parent gives.
        const QWidget* parent = widget_->parentWidget();
        const QPalette inherited = parent ? parent->palette() : QApplication::palette(widget_);
        QPalette palette = widget_->palette();
        for (const auto& [role, color] : colors_)
            palette.setColor(role, color.color(inherited));
        widget_->setPalette(palette);
        applying_ = false;
    }

    QWidget* widget_;
    std::map<QPalette::ColorRole, ThemeColor> colors_;
    bool applying_ = false;
};

} // namespace

void setThemeColor(QWidget* widget, QPalette::ColorRole role, const ThemeColor& color)
{
    ThemeColorRoles::of(widget).set(role, color);
}

} // namespace krel
