#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

namespace krel {

// Reads the update channel's feed and tells whether it names a newer Krel: its version, the page
// that describes it and the file to download with what to check it against. Nothing is run.
class UpdateChecker : public QObject {
    Q_OBJECT
public:
    // The file a version comes as, and what the feed says it must be.
    struct Download {
        QUrl url;            // http or https only; empty when the feed gives none
        qint64 size = -1;    // the enclosure's length; -1 when not given
        QByteArray sha256;   // lower-case hexadecimal; empty when not given
    };
    struct Result {
        enum class Kind { newer, upToDate, failed, canceled };
        Kind kind = Kind::failed;
        QString version; // the newest the feed names
        QUrl page;       // http or https only; empty when the feed gives none
        QString error;
        Download download;
    };

    explicit UpdateChecker(QObject* parent = nullptr);

    // The network of the feed and the downloads: transfers that stall end, and no redirect
    // leaves https.
    static QNetworkAccessManager* makeNetwork(QObject* parent);
    // The stable feed for channel 1, the development feed for any other value.
    static QUrl feedUrl(int channel, const QUrl& site);
    // What a feed says against the running version.
    static Result evaluate(const QByteArray& feed, const QString& currentVersion);

    // One check at a time: a new one replaces the running one. The time of every check that
    // ended is stored as the last check.
    void check(const QUrl& feed, const QString& currentVersion);
    void cancel();
    bool isChecking() const { return reply_; }

signals:
    void finished(const krel::UpdateChecker::Result& result);

private:
    void replied(QNetworkReply* reply, const QString& currentVersion);

    QNetworkAccessManager* network_;
    QPointer<QNetworkReply> reply_;
};

} // namespace krel
