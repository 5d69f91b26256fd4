#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include <initializer_list>
#include <optional>

namespace krel::JsonRead {

// The value at a path of object keys; undefined when a step is missing or not an object.
inline QJsonValue at(const QJsonValue& root, std::initializer_list<const char*> keys)
{
    QJsonValue value = root;
    for (const char* key : keys) {
        if (!value.isObject())
            return QJsonValue(QJsonValue::Undefined);
        value = value.toObject().value(QLatin1String(key));
    }
    return value;
}

inline std::optional<QString> string(const QJsonValue& root, std::initializer_list<const char*> keys)
{
    const QJsonValue value = at(root, keys);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// A blank stands for the %20 it is on the wire: services put it in the addresses of repositories
// named with one, and such a repository must not drop out of a listing.
inline std::optional<QUrl> url(const QString& text)
{
    const QUrl url(QString(text).replace(u' ', QLatin1String("%20")), QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        return std::nullopt;
    return url;
}

inline std::optional<QUrl> url(const QJsonValue& root, std::initializer_list<const char*> keys)
{
    const auto text = string(root, keys);
    return text ? url(*text) : std::nullopt;
}

// A clone address: a URL, or the scp-like "user@host:path" that services give for ssh and
// that is no URL.
inline std::optional<QString> cloneAddress(const QJsonValue& root, std::initializer_list<const char*> keys)
{
    const auto text = string(root, keys);
    if (!text)
        return std::nullopt;
    if (url(*text))
        return text;
    static const QRegularExpression scpLike(QStringLiteral(R"(^[^@/\s:]+@[^@/\s:]+:\S(.*\S)?$)"));
    return scpLike.match(*text).hasMatch() ? text : std::nullopt;
}

// A JSON number without a fractional part.
inline std::optional<qint64> integer(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number != static_cast<double>(static_cast<qint64>(number)))
        return std::nullopt;
    return static_cast<qint64>(number);
}

// The first object of an array of objects whose "name" is `name`.
inline std::optional<QJsonObject> namedEntry(const QJsonValue& array, const QString& name)
{
    for (const QJsonValue& entry : array.toArray())
        if (entry.isObject() && entry.toObject().value(QLatin1String("name")).isString()
            && entry.toObject().value(QLatin1String("name")).toString() == name)
            return entry.toObject();
    return std::nullopt;
}

} // namespace krel::JsonRead
