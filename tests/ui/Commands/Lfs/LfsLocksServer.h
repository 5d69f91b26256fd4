#pragma once

#include <QJsonObject>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <map>
#include <string>

class QTcpSocket;

namespace krel::test {

// The locks part of the Git LFS server protocol, enough for "lfs locks", "lock" and "unlock".
class LfsLocksServer : public QObject {
public:
    struct Lock {
        QString path;
        QString owner;
    };

    LfsLocksServer();

    std::string url() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/"; }
    std::map<int, Lock> locks;

private:
    static QJsonObject json(int id, const Lock& lock);
    void read(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QByteArray& method, const QUrl& url, const QJsonObject& body);

    QTcpServer server_;
    std::map<QTcpSocket*, QByteArray> buffers_;
    int nextId_ = 100;
};

} // namespace krel::test
