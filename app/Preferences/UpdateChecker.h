#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

namespace krel {

// Reads the update channel's feed and tells whether it names a newer Krel. Nothing is ever
// downloaded or run: the answer is the version and the page that describes it.
class UpdateChecker : public QObject {
    Q_OBJECT
public:
    struct Result {
        enum class Kind { newer, upToDate, failed, canceled };
        Kind kind = Kind::failed;
        QString version; // the newest the feed names
        QUrl page;       // http or https only; empty when the feed gives none
        QString error;
    };

    explicit UpdateChecker(QObject* parent = nullptr);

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
