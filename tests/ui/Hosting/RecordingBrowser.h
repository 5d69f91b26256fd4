#pragma once

// Stands in for the user's browser: receives the pages Krel opens, loads one on request and
// follows the redirects, as a browser would.

#include <QDesktopServices>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QSignalSpy>
#include <QUrl>

namespace krel::test {

class RecordingBrowser : public QObject {
    Q_OBJECT
public:
    RecordingBrowser() { QDesktopServices::setUrlHandler("http", this, "open"); }
    ~RecordingBrowser() override { QDesktopServices::unsetUrlHandler("http"); }

    QList<QUrl> opened;
    QByteArray lastPage;
    int lastStatus = 0;

    bool load(const QUrl& url)
    {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply* reply = network_.get(request);
        QSignalSpy done(reply, &QNetworkReply::finished);
        const bool finished = reply->isFinished() || done.wait(10000);
        lastStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        lastPage = reply->readAll();
        reply->deleteLater();
        return finished;
    }

public slots:
    void open(const QUrl& url) { opened.append(url); }

private:
    QNetworkAccessManager network_;
};

} // namespace krel::test
