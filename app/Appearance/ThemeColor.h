#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

#include <functional>

namespace krel {

// A colour of the theme that resolves when it is drawn: a named colour or a system colour
// follows the light or dark appearance of the palette; a fixed colour stays the same.
class ThemeColor {
public:
    using SystemColor = std::function<QColor(const QPalette&, bool dark)>;

    static ThemeColor named(const QString& name);
    static ThemeColor fixed(int red, int green, int blue, int alpha = 255);
    static ThemeColor system(SystemColor resolve);

    // With the application's palette.
    QColor color() const;
    QColor color(const QPalette& palette) const;
    const QString& name() const { return name_; }

    // A missing named colour draws in this, so that it cannot go unnoticed.
    static inline const QColor missingColor{255, 0, 0};

private:
    QString name_;
    QColor fixed_;
    SystemColor system_;
};

} // namespace krel
