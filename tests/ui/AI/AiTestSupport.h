#pragma once

// The AI features against servers and tools of the test's own: the hosted service's root points
// at a recording server on 127.0.0.1, and a stub `claude` script stands in for the local tool.

#include "AI/OpenAiService.h"
#include "Hosting/Rest/RestServiceConnection.h"
#include "platform/UserDefaults.h"
#include "support/TestRepo.h"
#include "ui/Hosting/RecordingServer.h"
#include "ui/UiApplication.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace krel::test {

// A chat-completions answer whose first choice says `content`.
inline CannedReply aiAnswer(const QString& content)
{
    const QJsonObject message{{"role", "assistant"}, {"content", content}};
    return CannedReply::json(
        QJsonDocument(QJsonObject{{"choices", QJsonArray{QJsonObject{{"message", message}}}}}).toJson(QJsonDocument::Compact));
}

// The prompt a recorded chat-completions request carried.
inline QString aiPromptOf(const RecordedRequest& request)
{
    return QJsonDocument::fromJson(request.body)["messages"][0]["content"].toString();
}

// Installs `script` as the `claude` tool at `path` (made executable), removed when this goes.
class StubClaude {
public:
    StubClaude(QString path, const std::string& script) : path_(std::move(path))
    {
        writeFile(path_.toStdString(), "#!/bin/sh\n" + script);
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ~StubClaude() { QFile::remove(path_); }
    StubClaude(const StubClaude&) = delete;
    StubClaude& operator=(const StubClaude&) = delete;

    const QString& path() const { return path_; }
    static QString homeToolPath() { return QDir::homePath() + "/.local/bin/claude"; }

private:
    QString path_;
};

// The hosted service on a recording server, a stored key for it, and defaults put back after.
class AiServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uiApplication();
        isolateGitEnvironment();
        RestServiceConnection::setTransferTimeout(std::chrono::milliseconds(3000));
        OpenAiService::setApiRoot(server.url());
    }
    void TearDown() override
    {
        OpenAiService::logOut();
        OpenAiService::setApiRoot(QUrl(QStringLiteral("https://api.openai.com")));
        RestServiceConnection::setTransferTimeout(std::chrono::milliseconds(60000));
        UserDefaults& defaults = UserDefaults::standard();
        defaults.remove(PreferenceKey::pageGuideLinePosition);
        defaults.remove(PreferenceKey::commitSubjectLimitLow);
        defaults.remove(PreferenceKey::commitSubjectLimitHigh);
    }

    void storeKey(const QString& key = QStringLiteral("sk-test"))
    {
        ASSERT_TRUE(OpenAiService::saveKey(Secret(key)));
        UserDefaults::standard().set(PreferenceKey::openAiLoggedIn, true);
    }

    void answerWith(CannedReply reply)
    {
        server.setHandler([reply](const RecordedRequest&) { return reply; });
    }

    // The server needs the application: made first.
    QApplication& application_ = uiApplication();
    RecordingServer server{[](const RecordedRequest&) { return aiAnswer(QStringLiteral("fine")); }};
};

} // namespace krel::test
