#pragma once

#include <QFont>
#include <QPixmap>

namespace krel {

// Images and the fixed-pitch font that several views share; each is made once, on first use.
struct InterfaceConstants {
    static const QPixmap& revisionIcon();
    static const QPixmap& issueIcon();
    static const QPixmap& pullRequestIcon();
    static const QFont& fixedPitchFont();
};

} // namespace krel
