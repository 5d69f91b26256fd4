#pragma once

#include "Preferences/UpdateChecker.h"

#include <QCryptographicHash>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

namespace krel {

// Downloads the file of a newer version into a folder and keeps it only when it is what the feed
// says: its size and SHA-256 digest. A file the feed gives neither for is not downloaded, and one
// that does not match is removed. Nothing downloaded is ever run.
class UpdateDownloader : public QObject {
    Q_OBJECT
public:
    explicit UpdateDownloader(QObject* parent = nullptr);

    // One download at a time: a new one replaces the running one.
    void download(const UpdateChecker::Download& file, const QString& folder);
    void cancel();
    bool isDownloading() const { return reply_; }

signals:
    // `total` is the size the feed gives.
    void progress(qint64 received, qint64 total);
    // The checked file, or why there is none; neither for a cancelled download.
    void finished(const QString& path, const QString& error);

private:
    void received();
    void ended();
    void fail(const QString& error);

    QNetworkAccessManager* network_;
    QPointer<QNetworkReply> reply_;
    UpdateChecker::Download expected_;
    QFile file_;
    QString destination_;
    QCryptographicHash digest_{QCryptographicHash::Sha256};
    qint64 receivedBytes_ = 0;
};

} // namespace krel
