#pragma once

#include <QRect>
#include <QString>

#include <functional>

class QWidget;

namespace krel {

class RoundedBackgroundLabel;

// What the sides and the overlay modes of the image diff share in their look: the framed
// container, the LFS badges, and the highlight setting they follow.
class ImageDiffChrome {
public:
    // White text on the badge colour, hidden until set.
    static RoundedBackgroundLabel* makeBadge(QWidget* parent);
    static void showLfsBadge(RoundedBackgroundLabel* badge);
    // `sizeText`: the file's size as the tooltip names it.
    static void showNotLfsBadge(RoundedBackgroundLabel* badge, const QString& sizeText);
    // Calls `apply` with the "highlight changed pixels" setting now and whenever it changes.
    static void followHighlightSetting(QWidget* owner, const std::function<void(bool)>& apply);
    // The content background and a separator-coloured border around `frame`, painted on `host`.
    static void paintFrame(QWidget* host, const QRect& frame);
};

} // namespace krel
