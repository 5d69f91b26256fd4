/*
 * Reads askpass requests from JSON text and writes the JSON of the responses. Both process ids
 * travel in either direction, so a response can name the two processes of its request beside the
 * value. Parsing is strict about the four keys it needs and lenient about the two it can do
 * without.
 */
#include "Credentials/AskPassMessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <cmath>

namespace krel {

namespace {

// JSON numbers are doubles: only whole ones count as integers.
std::optional<qint64> integer(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 42 and 42.0 pass, 42.5 does not.
    if (number != std::floor(number))
        return std::nullopt;
    return value.toInteger();
}

} // namespace

std::optional<AskPassRequestArgs> parseAskPassRequest(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const auto krelProcessId = integer(object.value(QStringLiteral("krelProcessId")));
    const auto askPassProcessId = integer(object.value(QStringLiteral("askPassProcessId")));
    const QJsonValue noPrompt = object.value(QStringLiteral("noPrompt"));
    const QJsonValue arguments = object.value(QStringLiteral("arguments"));
    if (!krelProcessId || !askPassProcessId || !noPrompt.isBool() || !arguments.isArray())
        return std::nullopt;
    AskPassRequestArgs args{*krelProcessId, *askPassProcessId, noPrompt.toBool(), {}, {}, 0};
    // The run id and the asking process may be missing or of another type without failing the
    // request: they are then empty and 0.
    args.runId = object.value(QStringLiteral("runId")).toString();
    args.askingProcessId = integer(object.value(QStringLiteral("askingProcessId"))).value_or(0);
    for (const QJsonValue& argument : arguments.toArray()) {
        // One argument that is not a string rejects the whole request, since dropping it would
        // shift the others.
        if (!argument.isString())
            return std::nullopt;
        args.arguments.append(argument.toString());
    }
    return args;
}

std::optional<QString> makeAskPassResponse(qint64 krelProcessId, qint64 askPassProcessId, const QString& value)
{
    const QJsonObject object{{QStringLiteral("krelProcessId"), krelProcessId},
                             {QStringLiteral("askPassProcessId"), askPassProcessId},
                             {QStringLiteral("value"), value}};
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens in the conversion to QString, so `auto` here would let `hasError` be
    // asked before it had run.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace krel
