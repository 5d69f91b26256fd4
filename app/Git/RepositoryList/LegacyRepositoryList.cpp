/*
 * Converts the older JSON repository list into the contents structure of the newer file. Each
 * array element is decoded on its own, so one bad element costs only itself, while an unreadable
 * file or invalid JSON fails the whole load. RepositoryList::load relies on the error kind:
 * notFound means there is nothing to import, and other kinds are logged as failures.
 */
#include "Git/RepositoryList/LegacyRepositoryList.h"

#include "Git/RepositoryList/RepositoryList.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace krel {

namespace {

bool isInteger(const QJsonValue& value)
{
    // JSON numbers arrive as doubles, so 3.0 counts as an integer and 3.5 does not.
    return value.isDouble() && std::isfinite(value.toDouble()) && value.toDouble() == std::trunc(value.toDouble());
}

// The stored path is a plain path or a file URL; entries keep no trailing "/".
QString folderPath(const QString& stored)
{
    QString path = stored.startsWith(QLatin1String("file:")) ? QUrl(stored).toLocalFile() : stored;
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// The id must be present and whole for an element to count, but it is not carried into the entry.
std::optional<RepositoryEntry> decode(const QJsonValue& element)
{
    const QJsonObject object = element.toObject();
    if (!element.isObject() || !isInteger(object.value(QLatin1String("id"))) ||
        !object.value(QLatin1String("path")).isString() || !object.value(QLatin1String("name")).isString()) {
        // A JSON document can hold only an array or an object at its top, so the element is
        // wrapped to print whatever type it has.
        logWarning(QStringLiteral("Cannot parse Repository in ") +
                   QString::fromUtf8(QJsonDocument(QJsonArray{element}).toJson(QJsonDocument::Compact)));
        return std::nullopt;
    }
    RepositoryEntry entry{folderPath(object.value(QLatin1String("path")).toString()), std::nullopt, std::nullopt};
    const QString name = object.value(QLatin1String("name")).toString();
    // Only a name that differs from the default one is kept as an alias.
    if (name != entry.defaultName())
        entry.alias = name;
    // A time the file cannot hold again (not finite) is dropped.
    const QJsonValue time = object.value(QLatin1String("lastAccessTime"));
    if (time.isDouble() && std::isfinite(time.toDouble()))
        entry.opened = qint64(std::trunc(time.toDouble()));
    return entry;
}

} // namespace

GitResult<BtRepositoryListFile::Contents> LegacyRepositoryList::load(const std::optional<QString>& path, UserDefaults& defaults)
{
    BtRepositoryListFile::Contents contents;
    // Clamped before narrowing: 300 becomes 255, where a bare cast to quint8 would wrap to 44.
    contents.scanDepth = quint8(std::clamp(defaults.value(PreferenceKey::repositoryManagerScanDepth), 0, 255));
    if (!path || !QFileInfo::exists(*path))
        return ResultError(ResultError::Kind::notFound);
    QFile file(*path);
    QJsonParseError parseError{};
    QJsonDocument document;
    QString failure;
    if (!file.open(QIODevice::ReadOnly)) {
        failure = file.errorString();
    } else {
        document = QJsonDocument::fromJson(file.readAll(), &parseError);
        if (parseError.error != QJsonParseError::NoError)
            failure = parseError.errorString();
    }
    if (!failure.isEmpty()) {
        logError(failure);
        return ResultError(ResultError::Kind::generic,
                           QStringLiteral("failed to read json from ") + *path + QStringLiteral(":\n") + failure);
    }
    // The top level must be an object, yet a missing "repositories" key simply reads as an empty
    // array and gives an empty list.
    if (!document.isObject())
        return ResultError(ResultError::Kind::parseError, QStringLiteral("Json is not an object"));
    for (const QJsonValue& element : document.object().value(QLatin1String("repositories")).toArray()) {
        if (auto entry = decode(element))
            contents.repositories.append(std::move(*entry));
    }
    if (const auto folder = defaults.value(PreferenceKey::defaultSourceFolder))
        contents.sourceDirs = RepositoryList::normalizedDirectoryPaths({*folder});
    return contents;
}

} // namespace krel
