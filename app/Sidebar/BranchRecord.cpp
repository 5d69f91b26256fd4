/*
 * Turns a branch into JSON bytes and back, so that a drag can carry it. Both kinds share three
 * keys, written by commonObject and read by readCommon, and add their own. Decoding stops with no
 * result at the first check that fails. The record does not name its kind, so the caller picks the
 * decoder; a record of the other kind lacks the keys that decoder requires and is refused.
 */
#include "Sidebar/BranchRecord.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

namespace krel {

namespace {

struct Common {
    Sha sha;
    QString fullReference;
    QString name;
};

QJsonObject commonObject(const Reference& reference)
{
    return {{QStringLiteral("sha"), reference.sha().hexString()},
            {QStringLiteral("fullReference"), reference.fullReference()},
            {QStringLiteral("name"), reference.name()}};
}

std::optional<QJsonObject> parseObject(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Valid JSON is not enough: an array at the top level is refused as well.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<Common> readCommon(const QJsonObject& object)
{
    const QJsonValue sha = object.value(QStringLiteral("sha"));
    const QJsonValue fullReference = object.value(QStringLiteral("fullReference"));
    const QJsonValue name = object.value(QStringLiteral("name"));
    // A missing key reads as an undefined value, for which isString() is false, so one test covers
    // absent and wrongly typed keys. The names are not checked further; even an empty one passes.
    if (!sha.isString() || !fullReference.isString() || !name.isString())
        return std::nullopt;
    const std::optional<Sha> id = Sha::fromString(sha.toString());
    if (!id)
        return std::nullopt;
    return Common{*id, fullReference.toString(), name.toString()};
}

} // namespace

QByteArray BranchRecord::encode(const LocalBranch& branch)
{
    QJsonObject object = commonObject(branch);
    object.insert(QStringLiteral("isActive"), branch.isActive());
    // The key is written even without an upstream, with null as its value.
    object.insert(QStringLiteral("upstreamFullReference"),
                  branch.upstreamFullReference() ? QJsonValue(*branch.upstreamFullReference()) : QJsonValue(QJsonValue::Null));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray BranchRecord::encode(const RemoteBranch& branch)
{
    QJsonObject object = commonObject(branch);
    object.insert(QStringLiteral("shortName"), branch.shortName());
    object.insert(QStringLiteral("remote"), branch.remote());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::shared_ptr<const LocalBranch> BranchRecord::decodeLocalBranch(const QByteArray& data)
{
    const std::optional<QJsonObject> object = parseObject(data);
    // readCommon runs only on a parsed object, so once common is set, object is set too and may be
    // dereferenced below.
    const std::optional<Common> common = object ? readCommon(*object) : std::nullopt;
    if (!common)
        return nullptr;
    const QJsonValue isActive = object->value(QStringLiteral("isActive"));
    if (!isActive.isBool())
        return nullptr;
    const QJsonValue upstream = object->value(QStringLiteral("upstreamFullReference"));
    // The upstream is the one lenient key: null, a missing key or a value of another type all mean
    // no upstream. The record holds no commit date, so the current time fills that argument.
    return std::make_shared<const LocalBranch>(common->sha, common->fullReference, common->name,
                                               QDateTime::currentDateTime(), isActive.toBool(),
                                               upstream.isString() ? std::optional(upstream.toString()) : std::nullopt);
}

std::shared_ptr<const RemoteBranch> BranchRecord::decodeRemoteBranch(const QByteArray& data)
{
    const std::optional<QJsonObject> object = parseObject(data);
    const std::optional<Common> common = object ? readCommon(*object) : std::nullopt;
    if (!common)
        return nullptr;
    const QJsonValue shortName = object->value(QStringLiteral("shortName"));
    const QJsonValue remote = object->value(QStringLiteral("remote"));
    if (!shortName.isString() || !remote.isString())
        return nullptr;
    return std::make_shared<const RemoteBranch>(common->sha, common->fullReference, common->name,
                                                QDateTime::currentDateTime(), remote.toString(), shortName.toString());
}

} // namespace krel
