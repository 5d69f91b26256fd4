#pragma once

#include <QPixmap>

namespace krel {

// Images that several views share; each is made once, on first use.
struct InterfaceConstants {
    static const QPixmap& revisionIcon();
    static const QPixmap& issueIcon();
    static const QPixmap& pullRequestIcon();
};

} // namespace krel
