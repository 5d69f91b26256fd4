#pragma once

#include <QTextBrowser>

namespace krel {

// A readme rendered from the core's Markdown HTML: it loads no resource of any kind (remote
// images included), shows no context menu, and hands a clicked http(s) link to the browser.
class ReadmeBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit ReadmeBrowser(QWidget* parent = nullptr);

    QVariant loadResource(int type, const QUrl& name) override;
    int resourceRequests() const { return resourceRequests_; }

signals:
    void externalLinkOpened(const QUrl& url);

private:
    int resourceRequests_ = 0;
};

} // namespace krel
