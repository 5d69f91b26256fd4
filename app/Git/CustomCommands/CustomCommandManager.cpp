/*
 * Loads command lists from JSON files and turns lists back into pending writes. Reading goes
 * through load() or the constructor to CustomCommandJson::decodeFile, and a failure there ends in
 * an empty list. Writing takes two steps: fileWrite() encodes a list into a FileWrite, and
 * perform() later puts those bytes on disk without needing the commands again. Because a failed
 * load looks the same as an empty list, perform() asks isProtected() about the file before it
 * replaces or deletes anything.
 */
#include "Git/CustomCommands/CustomCommandManager.h"

#include "Git/CustomCommands/CustomCommandJson.h"
#include "Git/Repository/GitModule.h"
#include "platform/AtomicFile.h"
#include "platform/FileManagerExtensions.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>

namespace krel {

namespace {

QString urlText(const QString& path)
{
    return QUrl::fromLocalFile(path).toString();
}

// A file we must not replace: unreadable, not a commands array, or of a newer format.
bool isProtected(const QString& path)
{
    QFile file(path);
    // A missing file holds nothing to lose, so a first save may create it. A file of zero bytes
    // does count as protected, since empty text is not valid JSON.
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        return true;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return true;
    const QJsonArray array = document.array();
    // An empty array, or a first element without a numeric version, leaves the file replaceable:
    // toObject() on a non-object gives an empty object, whose value() is undefined and so not a
    // double.
    const QJsonValue version = array.isEmpty() ? QJsonValue() : array.first().toObject().value("version");
    return version.isDouble() && version.toInteger() > CustomCommand::currentVersion;
}

} // namespace

CustomCommandManager& CustomCommandManager::shared()
{
    static CustomCommandManager manager(globalURL());
    return manager;
}

// Each early return leaves `customCommands` empty but keeps `globalPath_`, so a later save can
// still target that file.
CustomCommandManager::CustomCommandManager(std::optional<QString> globalPath) : globalPath_(std::move(globalPath))
{
    if (!globalPath_ || !QFileInfo::exists(*globalPath_))
        return;
    QFile file(*globalPath_);
    if (!file.open(QIODevice::ReadOnly)) {
        logError(file.errorString());
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        logError(error.errorString());
        return;
    }
    // JSON that parses but is not an array is passed on as null, for which decodeFile gives
    // nothing and the list ends up empty.
    customCommands = CustomCommandJson::decodeFile(document.isArray() ? QJsonValue(document.array()) : QJsonValue(),
                                                   false)
                         .value_or(CustomCommands{});
}

std::optional<QString> CustomCommandManager::globalURL()
{
    const auto path = krel::FileManagerExtensions::applicationSupportUrl(krel::ApplicationSupportFile::CustomCommands);
    if (!path)
        logError(QStringLiteral("Cannot find applicationSupportDirectory in userDomainMask"));
    return path;
}

QString CustomCommandManager::sharedFilePath(const GitModule& module)
{
    return QDir(module.workTree()).filePath(QStringLiteral(".krel/custom-commands.json"));
}

QString CustomCommandManager::localFilePath(const GitModule& module)
{
    return QDir(module.gitDirectory()).filePath(QStringLiteral("krel/custom-commands.json"));
}

CustomCommands CustomCommandManager::load(const QString& path, bool shared)
{
    QFile file(path);
    if (!file.exists())
        return {};
    QString reason;
    QJsonDocument document;
    if (file.open(QIODevice::ReadOnly)) {
        QJsonParseError error;
        document = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError)
            reason = error.errorString();
    } else {
        reason = file.errorString();
    }
    // `reason` doubles as the failure flag: it is filled when opening fails or when parsing fails,
    // and stays empty otherwise.
    if (!reason.isEmpty()) {
        logError("Cannot load custom commands from '" + urlText(path) + "'");
        logError(reason);
        return {};
    }
    const QJsonValue value = document.isArray() ? QJsonValue(document.array()) : QJsonValue();
    return CustomCommandJson::decodeFile(value, shared).value_or(CustomCommands{});
}

void CustomCommandManager::save(const CustomCommands& commands, const std::optional<QString>& path, bool removeIfEmpty)
{
    if (const auto write = fileWrite(commands, path, removeIfEmpty))
        write->perform();
}

std::optional<CustomCommandManager::FileWrite> CustomCommandManager::fileWrite(const CustomCommands& commands,
                                                                             const std::optional<QString>& path,
                                                                             bool removeIfEmpty)
{
    if (!path)
        return std::nullopt;
    // Has to come before encoding: the empty list becomes a FileWrite without bytes, which
    // perform() takes as a deletion. Without `removeIfEmpty` an empty list is encoded and written
    // like any other.
    if (removeIfEmpty && commands.empty())
        return FileWrite{*path, std::nullopt};
    auto data = CustomCommandJson::encode(commands);
    // Failed encoding must yield no write at all. A FileWrite without bytes would delete the file
    // instead of leaving it as it is.
    if (!data)
        return std::nullopt;
    return FileWrite{*path, std::move(*data)};
}

void CustomCommandManager::FileWrite::perform() const
{
    logInfo(QStringLiteral("Saving custom commands"));
    // Checked at write time, against the file as it is now, and ahead of both branches so that it
    // covers deletion as well as replacement.
    if (isProtected(path)) {
        logError("Custom commands in '" + urlText(path) +
                 "' are kept as they are: the file cannot be read or was written by a newer version");
        return;
    }
    QString error;
    if (bytes) {
        // A failure here is only logged; the write is still tried, and its own error is the one
        // logged at the end.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            logError("CreateDirectory failed: " + QFileInfo(path).absolutePath());
        if (writeFileAtomically(path, *bytes, &error))
            return;
    } else {
        QFile file(path);
        // A file that is already gone counts as deleted, not as an error.
        if (!file.exists() || file.remove())
            return;
        error = file.errorString();
    }
    logError("Cannot write custom commands to '" + urlText(path) + "'");
    logError(error);
}

CustomCommands CustomCommandManager::loadRepositoryCommands(const GitModule& module)
{
    // The lists are joined without sorting or merging, so a shared and a local command of the same
    // name both stay.
    CustomCommands commands = load(sharedFilePath(module), true);
    const CustomCommands local = load(localFilePath(module), false);
    commands.insert(commands.end(), local.begin(), local.end());
    return commands;
}

void CustomCommandManager::saveRepositoryCommands(const CustomCommands& commands, const GitModule& module)
{
    for (const FileWrite& write : repositoryFileWrites(commands, module))
        write.perform();
}

std::vector<CustomCommandManager::FileWrite> CustomCommandManager::repositoryFileWrites(const CustomCommands& commands,
                                                                                       const GitModule& module)
{
    CustomCommands local;
    CustomCommands shared;
    // Only the `shared` flag decides the file, so a command whose flag changed moves to the other
    // file on the next save.
    for (const auto& command : commands)
        (command->shared ? shared : local).push_back(command);
    std::vector<FileWrite> writes;
    if (auto write = fileWrite(local, localFilePath(module), true))
        writes.push_back(std::move(*write));
    // One shared command from a newer version holds back the whole shared file, while the local
    // write still goes out. With no shared commands none_of is true, so fileWrite() produces the
    // deletion of the shared file.
    if (std::none_of(shared.begin(), shared.end(), [](const auto& c) { return c->isFromNewerVersion(); })) {
        if (auto write = fileWrite(shared, sharedFilePath(module), true))
            writes.push_back(std::move(*write));
    }
    return writes;
}

CustomCommands CustomCommandManager::commands(const RepositoryData& data, CustomCommand::Target target) const
{
    CustomCommands result;
    // Iterates over pointers because an initializer list of the lists themselves would copy both.
    for (const auto* list : {&customCommands, &data.customCommands}) {
        for (const auto& command : *list) {
            if (command->target == target)
                result.push_back(command);
        }
    }
    return result;
}

} // namespace krel
