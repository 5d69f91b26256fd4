/*
 * Runs a small HTTP/1.1 server inside the test process and, separately, makes a self-signed TLS
 * configuration for it. The constructor starts a thread and has the worker create its listening
 * socket there, so accepting, parsing and answering happen on that thread while the test reads the
 * records from its own. The worker's mutex guards what both sides touch: the handler, the request
 * list and the connection count. A request goes from buffered bytes to a parsed record, then to
 * the handler, then to a delayed send. On destruction the server is deleted on its own thread
 * before that thread stops.
 */
#include "ui/Hosting/RecordingServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace krel::test {

std::optional<QByteArray> RecordedRequest::header(const QByteArray& name) const
{
    // Headers keep their order of arrival, so when a name is repeated the first value wins.
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

class RecordingServer::Worker {
public:
    mutable QMutex mutex;
    Handler handler;
    QList<RecordedRequest> requests;
    int openConnections = 0;
    QTcpServer* server = nullptr;

    int start(const std::optional<QSslConfiguration>& tls)
    {
        if (tls) {
            auto* sslServer = new QSslServer;
            sslServer->setSslConfiguration(*tls);
            server = sslServer;
        } else {
            server = new QTcpServer;
        }
        // One signal can stand for several queued connections, so the loop empties the queue. The
        // server as context makes the lambda run on the server's thread.
        QObject::connect(server, &QTcpServer::pendingConnectionAvailable, server, [this] {
            while (QTcpSocket* socket = server->nextPendingConnection())
                accept(socket);
        });
        // Port 0 lets the system pick a free port. A result of 0 means that listening failed,
        // which the constructor reports.
        return server->listen(QHostAddress::LocalHost, 0) ? server->serverPort() : 0;
    }

private:
    void accept(QTcpSocket* socket)
    {
        {
            QMutexLocker lock(&mutex);
            ++openConnections;
        }
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] {
            QMutexLocker lock(&mutex);
            --openConnections;
        });
        // A request may arrive in several pieces. The read handler holds this buffer between
        // calls, so it lives as long as the connection does.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            RecordedRequest request;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            qsizetype length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon < 0)
                    continue;
                const QByteArray name = lines[i].left(colon).trimmed();
                const QByteArray value = lines[i].mid(colon + 1).trimmed();
                request.headers.append({ name, value });
                if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                    length = value.toLongLong();
            }
            // With the blank line at offset 50 and a Content-Length of 13, the request is complete
            // at 50 + 4 + 13 = 67 bytes. Without that header the length stays 0 and the blank line
            // ends it.
            if (buffer->size() < end + 4 + length)
                return;
            request.method = requestLine.value(0);
            const QUrl target(QString::fromLatin1(requestLine.value(1)));
            request.path = target.path(QUrl::FullyDecoded);
            request.query = QUrlQuery(target);
            request.body = buffer->mid(end + 4, length);
            buffer->clear();
            CannedReply reply;
            {
                // The handler runs with the mutex held. It must not call the server's requests(),
                // openConnections() or setHandler(), which take the same mutex and would wait
                // forever.
                QMutexLocker lock(&mutex);
                requests.append(request);
                reply = handler ? handler(request) : CannedReply { 404, "{}" };
            }
            // With the socket as context, a reply still waiting for its delay is dropped if the
            // socket is destroyed first.
            QTimer::singleShot(reply.delayMs, socket, [socket, reply] { send(socket, reply); });
        });
    }

    static void send(QTcpSocket* socket, const CannedReply& reply)
    {
        if (reply.drop) {
            socket->abort();
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Canned\r\n";
        if (!reply.contentType.isEmpty())
            head += "Content-Type: " + reply.contentType + "\r\n";
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n";
        for (const auto& [name, value] : reply.headers)
            head += name + ": " + value + "\r\n";
        socket->write(head + "\r\n");
        // The head has already promised the full Content-Length and the connection stays open, so
        // the client keeps waiting for the body.
        if (reply.stall)
            return;
        if (reply.trickleChunks <= 1) {
            socket->write(reply.body);
            socket->disconnectFromHost();
            return;
        }
        // Rounded up so that the pieces cover the body: 10 bytes in 4 chunks give pieces of 3 at
        // offsets 0, 3, 6 and 9, the last with 1 byte.
        const qsizetype piece = (reply.body.size() + reply.trickleChunks - 1) / reply.trickleChunks;
        auto sendPiece = std::make_shared<std::function<void(qsizetype)>>();
        *sendPiece = [socket, reply, piece, sendPiece](qsizetype offset) {
            socket->write(reply.body.mid(offset, piece));
            if (offset + piece >= reply.body.size()) {
                socket->disconnectFromHost();
                return;
            }
            QTimer::singleShot(
                reply.trickleGapMs, socket, [sendPiece, offset, piece] { (*sendPiece)(offset + piece); });
        };
        (*sendPiece)(0);
    }
};

RecordingServer::RecordingServer(Handler handler, std::optional<QSslConfiguration> tls)
    : worker_(new Worker)
    , tls_(tls.has_value())
{
    worker_->handler = std::move(handler);
    thread_.start();
    QObject context;
    context.moveToThread(&thread_);
    // The blocking call makes sure port_ is set before the constructor goes on, and keeps the
    // reference to tls valid while the worker uses it.
    QMetaObject::invokeMethod(
        &context, [this, &tls] { port_ = worker_->start(tls); }, Qt::BlockingQueuedConnection);
    if (port_ == 0)
        ADD_FAILURE() << "the recording server could not listen";
}

RecordingServer::~RecordingServer()
{
    // The accepted sockets are children of the server and must be deleted on their own thread
    // while its event loop still runs. The worker goes last, because a closing socket still counts
    // down under its mutex.
    QMetaObject::invokeMethod(
        worker_->server, [this] { delete worker_->server; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
    delete worker_;
}

QUrl RecordingServer::url(const QString& path) const
{
    // The path is filled in last, so a percent sign in it is not taken for a placeholder.
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(tls_ ? "https" : "http").arg(port_).arg(path));
}

QList<RecordedRequest> RecordingServer::requests() const
{
    QMutexLocker lock(&worker_->mutex);
    return worker_->requests;
}

int RecordingServer::openConnections() const
{
    QMutexLocker lock(&worker_->mutex);
    return worker_->openConnections;
}

void RecordingServer::setHandler(Handler handler)
{
    QMutexLocker lock(&worker_->mutex);
    worker_->handler = std::move(handler);
}

QSslConfiguration selfSignedServerConfiguration()
{
    // The directory and the private key in it are deleted on return; by then both files have been
    // read into the configuration.
    QTemporaryDir dir;
    QProcess openssl;
    openssl.setWorkingDirectory(dir.path());
    openssl.start("openssl",
        { "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "key.pem", "-out", "cert.pem", "-days", "1",
            "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1" });
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        ADD_FAILURE() << "openssl failed: " << openssl.readAllStandardError().toStdString();
    QFile certificate(dir.filePath("cert.pem")), key(dir.filePath("key.pem"));
    certificate.open(QIODevice::ReadOnly);
    key.open(QIODevice::ReadOnly);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(certificate.readAll()));
    configuration.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
    return configuration;
}

} // namespace krel::test
