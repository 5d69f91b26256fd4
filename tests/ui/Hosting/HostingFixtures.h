#pragma once

// Hand-written answers in the hosting services' JSON layouts, and the shared set-up of the
// hosting tests.

#include "Hosting/Rest/RestServiceConnection.h"
#include "ui/UiApplication.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace krel::test {

inline QByteArray jsonText(const QJsonValue& value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// A GitHub (or Gitea) repository element.
inline QJsonObject gitHubRepositoryJson(const QString& name)
{
    return QJsonObject { { "name", name }, { "ssh_url", "git@example.com:alice/" + name + ".git" },
        { "clone_url", "https://example.com/alice/" + name + ".git" },
        { "owner", QJsonObject { { "login", "alice" }, { "avatar_url", "https://example.com/a.png" } } } };
}

inline QJsonArray repositoryArray(int count, const std::function<QJsonObject(const QString&)>& element, int offset = 0)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i)
        array.append(element(QStringLiteral("repo%1").arg(offset + i)));
    return array;
}

// Short transfer timeouts, so that a stalled server fails the call quickly.
class HostingTest : public ::testing::Test {
protected:
    // Before the fixtures' members, which may listen or run event loops.
    HostingTest() { uiApplication(); }
    void SetUp() override
    {
        RestServiceConnection::setTransferTimeout(std::chrono::milliseconds(1500));
    }
    void TearDown() override { RestServiceConnection::setTransferTimeout(std::chrono::milliseconds(60000)); }
};

} // namespace krel::test
