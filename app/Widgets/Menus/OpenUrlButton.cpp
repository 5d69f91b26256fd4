/*
 * Hands the address, read anew at each click, to the desktop's URL handler. The click ignores the
 * result of open; a direct caller gets it.
 */
#include "Widgets/Menus/OpenUrlButton.h"

#include <QDesktopServices>
#include <QUrl>

namespace krel {

OpenUrlButton::OpenUrlButton(const QString& title, QWidget* parent)
    : QPushButton(title, parent)
{
    connect(this, &QPushButton::clicked, this, [this] { open(); });
}

bool OpenUrlButton::open() const
{
    const QUrl address(url, QUrl::StrictMode);
    if (url.isEmpty() || !address.isValid() || (address.scheme() != u"http" && address.scheme() != u"https"))
        return false;
    return QDesktopServices::openUrl(address);
}

} // namespace krel
