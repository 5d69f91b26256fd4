#pragma once

// An HTTP server on 127.0.0.1, on a thread of its own, that records every request and answers
// with what the test's handler returns: hand-written JSON, delays, stalls and trickled bodies.

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QSslConfiguration>
#include <QString>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace krel::test {

struct RecordedRequest {
    QByteArray method;
    QString path; // decoded, without query
    QUrlQuery query;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // Case-insensitive; nothing when absent.
    std::optional<QByteArray> header(const QByteArray& name) const;
};

struct CannedReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
    QList<std::pair<QByteArray, QByteArray>> headers = {};
    int delayMs = 0; // before anything is sent
    bool stall = false; // headers sent, body never
    int trickleChunks = 0; // body sent in this many pieces …
    int trickleGapMs = 0; // … this far apart
    bool drop = false; // the connection closed without any answer

    static CannedReply json(QByteArray body, int status = 200) { return CannedReply { status, std::move(body) }; }
};

class RecordingServer {
public:
    using Handler = std::function<CannedReply(const RecordedRequest&)>;

    // With a TLS configuration the server speaks https only.
    explicit RecordingServer(Handler handler, std::optional<QSslConfiguration> tls = std::nullopt);
    ~RecordingServer();
    RecordingServer(const RecordingServer&) = delete;
    RecordingServer& operator=(const RecordingServer&) = delete;

    int port() const { return port_; }
    // http://127.0.0.1:<port> (https with TLS) followed by `path`.
    QUrl url(const QString& path = QString()) const;
    QList<RecordedRequest> requests() const;
    // Connections accepted that neither side has closed yet.
    int openConnections() const;
    void setHandler(Handler handler);

private:
    class Worker;
    QThread thread_;
    Worker* worker_ = nullptr;
    int port_ = 0;
    bool tls_ = false;
};

// A self-signed certificate and key for 127.0.0.1, made with openssl.
QSslConfiguration selfSignedServerConfiguration();

} // namespace krel::test
