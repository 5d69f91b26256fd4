/*
 * Passes a valid http or https URL to the desktop; false means either that it was refused or that
 * the desktop could not open it.
 */
#include "Hosting/WebLinks.h"

#include "platform/Log.h"

#include <QDesktopServices>

namespace krel::WebLinks {

bool open(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        logWarning("Refused to open '" + url.toString() + "': not a web address");
        return false;
    }
    return QDesktopServices::openUrl(url);
}

} // namespace krel::WebLinks
