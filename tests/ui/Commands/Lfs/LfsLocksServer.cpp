/*
 * Answers git-lfs lock requests on the loopback address from the public `locks` map, which tests
 * can fill beforehand and look into afterwards. Bytes gather in a buffer per socket until a whole
 * request is there; read() then takes it out, splits it into method, URL and JSON body, and
 * answer() looks up or changes the map and writes the reply to the same socket.
 */
#include "LfsLocksServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrlQuery>

namespace krel::test {

LfsLocksServer::LfsLocksServer()
{
    // With no port given the system picks a free one, which url() reads back.
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QJsonObject LfsLocksServer::json(int id, const Lock& lock)
{
    return {{"id", QString::number(id)},
            {"path", lock.path},
            {"locked_at", "2026-01-01T00:00:00Z"},
            {"owner", QJsonObject{{"name", lock.owner}}}};
}

void LfsLocksServer::read(QTcpSocket* socket)
{
    // A request can arrive in pieces, so this returns early until the blank line, and then the
    // whole body, has come.
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QByteArray header = buffer.left(headerEnd);
    const auto length = QRegularExpression("(?i)content-length: *(\\d+)").match(QString::fromLatin1(header));
    const qsizetype bodySize = length.hasMatch() ? length.captured(1).toLongLong() : 0;
    // The 4 is the blank line's own length: a 50-byte header announcing 20 bytes is complete at
    // 74. Without a Content-Length the body counts as empty.
    if (buffer.size() < headerEnd + 4 + bodySize)
        return;
    const QByteArray body = buffer.mid(headerEnd + 4, bodySize);
    buffer.remove(0, headerEnd + 4 + bodySize);
    const QList<QByteArray> request = header.left(header.indexOf("\r\n")).split(' ');
    answer(socket, request.value(0), QUrl(QString::fromLatin1(request.value(1))), QJsonDocument::fromJson(body).object());
}

void LfsLocksServer::answer(QTcpSocket* socket, const QByteArray& method, const QUrl& url, const QJsonObject& body)
{
    int status = 200;
    QJsonObject reply;
    const QString path = url.path();
    if (method == "GET" && path.endsWith("/locks")) {
        // Without a path in the query this is empty and all locks are listed.
        const QString only = QUrlQuery(url).queryItemValue("path");
        QJsonArray list;
        for (const auto& [id, lock] : locks)
            if (only.isEmpty() || lock.path == only)
                list.append(json(id, lock));
        reply = {{"locks", list}};
    } else if (method == "POST" && path.endsWith("/locks")) {
        const int id = nextId_++;
        locks[id] = {body.value("path").toString(), "me"};
        reply = {{"lock", json(id, locks[id])}};
        status = 201;
    } else if (method == "POST" && path.endsWith("/unlock")) {
        // The id is the last segment but one: ".../locks/100/unlock" gives 100.
        const int id = path.section('/', -2, -2).toInt();
        reply = {{"lock", json(id, locks[id])}};
        locks.erase(id);
    } else if (method == "POST" && path.endsWith("/locks/verify")) {
        reply = {{"ours", QJsonArray()}, {"theirs", QJsonArray()}};
    } else {
        status = 404;
        reply = {{"message", "not found"}};
    }
    const QByteArray content = QJsonDocument(reply).toJson(QJsonDocument::Compact);
    // The connection stays open, so the length tells the client where the reply ends.
    socket->write("HTTP/1.1 " + QByteArray::number(status) + " OK\r\nContent-Type: application/vnd.git-lfs+json\r\n"
                  "Content-Length: " + QByteArray::number(content.size()) + "\r\n\r\n" + content);
}

} // namespace krel::test
