/*
 * Fetches one update file at a time into a .part file, counting and hashing the bytes as they
 * arrive. download() prepares the file, digest and counter, then starts the request; the reply's
 * signals drive received() for each batch and ended() at the end. reply_ marks the running
 * download and is cleared before an abort, so late signals of an older reply are ignored. The file
 * takes its final name only after its size and digest were compared with the feed's.
 */
#include "Preferences/UpdateDownloader.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>

namespace krel {

namespace {

// The name the address gives the file; never a path, a hidden file or nothing.
QString fileNameOf(const QUrl& url)
{
    const QString name = QFileInfo(url.path()).fileName();
    return name.isEmpty() || name.startsWith(u'.') ? QStringLiteral("krel-update") : name;
}

} // namespace

UpdateDownloader::UpdateDownloader(QObject* parent) : QObject(parent), network_(UpdateChecker::makeNetwork(this)) {}

void UpdateDownloader::download(const UpdateChecker::Download& file, const QString& folder)
{
    cancel();
    if (file.url.isEmpty()) {
        emit finished({}, tr("The update feed names no file to download."));
        return;
    }
    // A negative size means the feed gave none. One of the two values is enough to go on: ended()
    // skips the comparison for the missing one.
    if (file.size < 0 && file.sha256.isEmpty()) {
        emit finished({}, tr("The update feed gives no size or digest to check the download against."));
        return;
    }
    if (!QDir().mkpath(folder)) {
        emit finished({}, tr("Cannot make the folder %1.").arg(folder));
        return;
    }
    expected_ = file;
    destination_ = QDir(folder).filePath(fileNameOf(file.url));
    // An earlier file under the final name stays in place until the new one has passed its checks.
    // Truncate drops what an older attempt left in the .part file.
    file_.setFileName(destination_ + QStringLiteral(".part"));
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        emit finished({}, tr("Cannot write %1: %2").arg(file_.fileName(), file_.errorString()));
        return;
    }
    digest_.reset();
    receivedBytes_ = 0;
    QNetworkRequest request(file.url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = network_->get(request);
    reply_ = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (reply_ == reply)
            received();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply_ == reply)
            ended();
    });
}

void UpdateDownloader::cancel()
{
    if (QNetworkReply* reply = reply_) {
        // Cleared before abort(), which emits the reply's finished() at once: the lambda then only
        // schedules the deletion, and ended() does not run for a cancelled download.
        reply_ = nullptr;
        reply->abort();
        file_.remove();
    }
}

void UpdateDownloader::received()
{
    const QByteArray bytes = reply_->readAll();
    receivedBytes_ += bytes.size();
    // More than the feed says is not the file it names: stop before it fills the disk.
    if (expected_.size >= 0 && receivedBytes_ > expected_.size) {
        fail(tr("The download is larger than the update feed says. It was removed."));
        return;
    }
    digest_.addData(bytes);
    if (file_.write(bytes) != bytes.size()) {
        fail(tr("Cannot write %1: %2").arg(file_.fileName(), file_.errorString()));
        return;
    }
    emit progress(receivedBytes_, expected_.size);
}

void UpdateDownloader::ended()
{
    // Bytes may still be unread when the reply finishes; they have to be counted and hashed before
    // the checks below.
    if (reply_->bytesAvailable() > 0)
        received();
    if (!reply_)
        return; // failed while reading the rest
    const QNetworkReply::NetworkError error = reply_->error();
    const QString errorText = reply_->errorString();
    reply_ = nullptr;
    if (error != QNetworkReply::NoError) {
        file_.remove();
        emit finished({}, tr("Cannot download the update: %1").arg(errorText));
        return;
    }
    file_.close();
    const bool sizeMatches = expected_.size < 0 || receivedBytes_ == expected_.size;
    // toHex() writes lower-case digits, so a digest matches only when the feed's is in lower case
    // too.
    const bool digestMatches = expected_.sha256.isEmpty() || digest_.result().toHex() == expected_.sha256;
    if (!sizeMatches || !digestMatches) {
        file_.remove();
        emit finished({}, tr("The download does not match what the update feed gives for it. It was removed."));
        return;
    }
    // QFile::rename() does not overwrite, so an older file of that name has to go first.
    QFile::remove(destination_);
    if (!file_.rename(destination_)) {
        file_.remove();
        emit finished({}, tr("Cannot keep the download as %1.").arg(destination_));
        return;
    }
    emit finished(destination_, {});
}

void UpdateDownloader::fail(const QString& error)
{
    if (QNetworkReply* reply = reply_) {
        reply_ = nullptr;
        reply->abort();
    }
    file_.remove();
    emit finished({}, error);
}

} // namespace krel
