/*
 * Keeps the state of a sync as small text files in one folder, so that it outlives the process.
 * fileName ties each enum value to its file, and reading, writing and testing go through it. For
 * some files presence alone carries the meaning, which is why has and read are separate. The parse
 * functions refuse or drop text that is no plain integer.
 */
#include "Commands/LeanBranching/LeanSyncDirectory.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

namespace krel {

namespace {

Q_LOGGING_CATEGORY(syncLog, "krel.leanbranching")

std::optional<int> parseSyncInteger(const QString& text)
{
    // Stricter than toInt, which tolerates surrounding white space: "3" and "+3" pass, "3"
    // followed by a line break does not.
    static const QRegularExpression integer(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    if (!integer.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The pattern sets no limit on length, so 99999999999 gets this far and fails here as too
    // large for an int.
    const int value = text.toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

LeanSyncDirectory::LeanSyncDirectory(const GitModule& gitModule)
    : path_(QDir(gitModule.gitDirectory()).filePath(QStringLiteral("krel/sync")))
{
}

bool LeanSyncDirectory::exists() const
{
    return QFileInfo(path_).isDir();
}

bool LeanSyncDirectory::create() const
{
    // mkpath also succeeds when the folder already exists, so true does not mean that it is new.
    if (QDir().mkpath(path_))
        return true;
    qCCritical(syncLog) << "createSyncDirectory(): cannot create" << path_;
    return false;
}

bool LeanSyncDirectory::write(LeanSyncFile file, const QString& text) const
{
    const QString target = QDir(path_).filePath(fileName(file));
    QString error;
    if (writeFileAtomically(target, text.toUtf8(), &error))
        return true;
    qCCritical(syncLog) << "writeSyncFile(_:_:): Cannot write to" << target << error;
    return false;
}

// An empty file gives an empty string, not none.
std::optional<QString> LeanSyncDirectory::read(LeanSyncFile file) const
{
    QFile source(QDir(path_).filePath(fileName(file)));
    if (!source.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(source.readAll());
}

bool LeanSyncDirectory::has(LeanSyncFile file) const
{
    return QFileInfo(QDir(path_).filePath(fileName(file))).isFile();
}

bool LeanSyncDirectory::remove() const
{
    if (!exists())
        return true;
    // Success is judged by whether the folder is gone, not by the return value.
    QDir(path_).removeRecursively();
    if (!exists())
        return true;
    qCCritical(syncLog) << "removeSyncDirectory(): cannot remove" << path_;
    return false;
}

// These names are the format on disk: after a change, a sync paused under the old names could not
// be continued.
QString LeanSyncDirectory::fileName(LeanSyncFile file)
{
    switch (file) {
    case LeanSyncFile::nextStep: return QStringLiteral("next-step");
    case LeanSyncFile::localMain: return QStringLiteral("localMain");
    case LeanSyncFile::main: return QStringLiteral("main");
    case LeanSyncFile::orig: return QStringLiteral("orig");
    case LeanSyncFile::origHead: return QStringLiteral("orig-head");
    case LeanSyncFile::stash: return QStringLiteral("stash");
    case LeanSyncFile::updateSubmodules: return QStringLiteral("update-submodules");
    case LeanSyncFile::upstream: return QStringLiteral("upstream");
    case LeanSyncFile::upstreamPosition: return QStringLiteral("upstream-position");
    }
    return {};
}

LeanSyncStep LeanSyncDirectory::parseStep(const std::optional<QString>& text)
{
    const std::optional<int> value = text ? parseSyncInteger(*text) : std::nullopt;
    // The bounds keep the cast within the real steps, so a new step must raise the upper one. "5"
    // gives reapplyStash; "6" and a missing file give invalid.
    if (!value || *value < 0 || *value > 5)
        return LeanSyncStep::invalid;
    return LeanSyncStep(*value);
}

std::vector<int> LeanSyncDirectory::parsePosition(const QString& text)
{
    std::vector<int> position;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (const auto value = parseSyncInteger(line))
            position.push_back(*value);
    return position;
}

} // namespace krel
