#include "Statistics/Overview/ReadmeBrowser.h"

#include <QDesktopServices>

namespace krel {

ReadmeBrowser::ReadmeBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // Only web links leave the page; a link to a file or anything else does nothing.
        if (url.scheme() != u"http" && url.scheme() != u"https")
            return;
        QDesktopServices::openUrl(url);
        emit externalLinkOpened(url);
    });
}

QVariant ReadmeBrowser::loadResource(int, const QUrl&)
{
    ++resourceRequests_;
    return {};
}

} // namespace krel
