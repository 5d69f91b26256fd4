// git's and ssh's askpass program: hands the question to the application instance that started
// git and prints its answer. Anything but an answer (cancel, refusal, no application, timeout)
// exits non-zero without output, so that git never goes on with an empty password.

#include "common/ApplicationCall.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cstdio>
#include <optional>

#include <unistd.h>

namespace {

constexpr int answerTimeoutMs = 120 * 1000;

std::optional<qint64> processIdFromEnvironment()
{
    const QByteArray text = qgetenv("KrelProcessId");
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(QString::fromLatin1(text)).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The value of an answer addressed to this process; nothing for any other text.
std::optional<QString> answerValue(const QString& response)
{
    const QJsonDocument document = QJsonDocument::fromJson(response.toUtf8());
    const QJsonObject object = document.object();
    const QJsonValue krelProcessId = object.value(QStringLiteral("krelProcessId"));
    const QJsonValue askPassProcessId = object.value(QStringLiteral("askPassProcessId"));
    const QJsonValue value = object.value(QStringLiteral("value"));
    if (!document.isObject() || !krelProcessId.isDouble() || !askPassProcessId.isDouble() || !value.isString())
        return std::nullopt;
    if (askPassProcessId.toInteger() != ::getpid())
        return std::nullopt;
    return value.toString();
}

} // namespace

int main(int argc, char* argv[])
{
    const std::optional<qint64> krelProcessId = processIdFromEnvironment();
    if (!krelProcessId)
        return 1;
    QJsonArray arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCoreApplication application(argc, argv);
    const QJsonObject request{{QStringLiteral("krelProcessId"), *krelProcessId},
                              {QStringLiteral("noPrompt"), qgetenv("NO_PROMPT") == "1"},
                              {QStringLiteral("askPassProcessId"), qint64(::getpid())},
                              {QStringLiteral("arguments"), arguments},
                              // Tie the answer to git's run and to the program asking (ssh asks
                              // the same process again after a wrong passphrase).
                              {QStringLiteral("runId"), qEnvironmentVariable("KrelRunId")},
                              {QStringLiteral("askingProcessId"), qint64(::getppid())}};
    const QString text = QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
    const auto reply = krel::helpers::callApplication(
        QStringLiteral("askPasswdRequest"), {qEnvironmentVariable("KrelAskPassToken"), text}, answerTimeoutMs);
    if (!reply || reply->size() != 2)
        return 1;
    const QString name = reply->at(0).toString();
    if (name != QLatin1String("askPasswdResponse_Username") && name != QLatin1String("askPasswdResponse_Password"))
        return 1;
    const std::optional<QString> value = answerValue(reply->at(1).toString());
    if (!value)
        return 1;
    std::fputs((value->toUtf8() + '\n').constData(), stdout);
    return 0;
}
