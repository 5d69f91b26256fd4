#pragma once

#include <QWidget>

class QDateTime;

namespace krel {

// Small layout and window helpers.
class WidgetExtensions {
public:
    // Puts `child` over the whole of `parent`, inset by dx left and right and dy top and bottom.
    static void addFillingSubview(QWidget* parent, QWidget* child, int dx = 0, int dy = 0);
    // Gives a window a new content size, keeping its right edge and its vertical centre.
    static void resize(QWidget* window, int width, int height, bool animated);
    // Medium date, and medium date with a short time, in the user's locale.
    static QString formatDate(const QDateTime& date);
    static QString formatDateTime(const QDateTime& date);
};

} // namespace krel
