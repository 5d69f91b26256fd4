#pragma once

#include <QTextBrowser>

namespace krel {

// Shows a rendered review: no scripts, nothing loaded from disk or network, and a click opens
// only http and https links, in the browser.
class ReviewBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit ReviewBrowser(QWidget* parent = nullptr);

    QVariant loadResource(int type, const QUrl& name) override;
};

} // namespace krel
