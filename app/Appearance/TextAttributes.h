#pragma once

#include "Appearance/ThemeColor.h"

#include <QTextCharFormat>

namespace krel {

// A one-entry attribute set for diff and merge lines: a foreground or a background colour.
struct TextAttributes {
    enum class Role { Foreground, Background };
    ThemeColor color;
    Role role = Role::Background;

    QTextCharFormat format(const QPalette& palette) const
    {
        QTextCharFormat f;
        if (role == Role::Foreground)
            f.setForeground(color.color(palette));
        else
            f.setBackground(color.color(palette));
        return f;
    }
};

} // namespace krel
