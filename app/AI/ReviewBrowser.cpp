/*
 * With setOpenLinks off, a click leaves the page in place and just emits anchorClicked, whose URL
 * goes to WebLinks::open.
 */
#include "AI/ReviewBrowser.h"

#include "Hosting/WebLinks.h"

namespace krel {

ReviewBrowser::ReviewBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& url) { WebLinks::open(url); });
}

QVariant ReviewBrowser::loadResource(int, const QUrl&)
{
    return {};
}

} // namespace krel
