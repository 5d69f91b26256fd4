/*
 * Keeps one repository's settings as values in memory and as a JSON file in its git directory.
 * load() turns the file into values through decode() and puts aside the keys it does not know;
 * encode() merges both again, so a save does not lose them. Each object's own lock guards its
 * values, while one lock for the whole process lets a single save at a time touch the settings
 * file. save() writes all values held in memory, whereas a draft is applied in memory and then to
 * a fresh copy of the file. During a git operation the message goes to git's own file.
 */
#include "Git/Repository/RepositorySettings.h"

#include "Git/Repository/GitModule.h"
#include "Git/Repository/PreparedCommitMessage.h"
#include "platform/GuiThreadWait.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QUrl>

#include <cmath>

namespace krel {

namespace {

// Keys listed here do not count as unknown. starredReferences is read but never written, so
// listing it makes it vanish at the next write; otherwise it would be carried along and decode()
// would prefer it to newer pinnedReferences.
const char* const knownKeys[] = {"draftMessage", "amendDraft", "expandedSidebarItems",
                                 "recentRevisionSearchQueries", "signingKey", "signOff",
                                 "pinnedReferences", "filterReferences", "hiddenReferences",
                                 "tabWidth", "hideTags", "hideStashes",
                                 "showBugtrackerLinks", "trustSharedCommands", "recentRemote",
                                 "pushLastCustomRefspec", "leanBranchingMainBranch", "leanBranchingNoFastForward",
                                 "hideUntrackedFiles", "recentNewBranchPrefix", "starredReferences",
                                 "trustedSharedCommandsDigest", "mergeType"};

QString settingsPath(const GitModule& module)
{
    return QDir(module.gitDirectory()).filePath(QString::fromLatin1(RepositorySettings::fileName));
}

// A missing key or a value of another type leaves the caller's default in place; the other read
// helpers do the same.
void readString(const QJsonObject& o, const char* key, QString& out)
{
    if (o.value(key).isString())
        out = o.value(key).toString();
}

void readOptionalString(const QJsonObject& o, const char* key, std::optional<QString>& out)
{
    if (o.value(key).isString())
        out = o.value(key).toString();
}

void readBool(const QJsonObject& o, const char* key, bool& out)
{
    if (o.value(key).isBool())
        out = o.value(key).toBool();
}

// All or nothing: ["a", 1] gives no list at all, not one with just "a".
std::optional<QStringList> stringList(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList out;
    for (const auto& element : value.toArray()) {
        if (!element.isString())
            return std::nullopt;
        out.append(element.toString());
    }
    return out;
}

void readStringList(const QJsonObject& o, const char* key, QStringList& out)
{
    if (auto list = stringList(o.value(key)))
        out = *list;
}

std::optional<ExpandedOutlineViewItem> outlineItem(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    if (!value.isObject() || !object.value("title").isString() || !object.value("children").isArray())
        return std::nullopt;
    ExpandedOutlineViewItem item{object.value("title").toString(), {}};
    // A malformed child is dropped together with its own children, while its siblings stay.
    for (const auto& child : object.value("children").toArray())
        if (auto converted = outlineItem(child))
            item.children.push_back(*converted);
    return item;
}

QJsonArray outlineArray(const QList<ExpandedOutlineViewItem>& items)
{
    QJsonArray out;
    for (const auto& item : items)
        out.append(QJsonObject{{"title", item.title}, {"children", outlineArray(item.children)}});
    return out;
}

QJsonValue optionalString(const std::optional<QString>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

} // namespace

RepositorySettings::RepositorySettings(Values values, QJsonObject unknownKeys)
    : values_(std::move(values)), unknownKeys_(std::move(unknownKeys))
{
}

RepositorySettings::Values RepositorySettings::values() const
{
    QMutexLocker lock(&mutex_);
    return values_;
}

// The callback runs with the lock held, so values() and encode() see all of its changes or none.
void RepositorySettings::modify(const std::function<void(Values&)>& change)
{
    QMutexLocker lock(&mutex_);
    change(values_);
}

// Only a value that is not an object fails as a whole. Each bad field falls back on its own to the
// default in Values, so one damaged entry does not cost the rest.
std::optional<RepositorySettings::Values> RepositorySettings::decode(const QJsonValue& json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    Values v;
    readString(o, "draftMessage", v.draftMessage);
    // Both parts are needed; the null that encode() writes for no draft converts to an empty
    // object here and so sets nothing.
    if (const QJsonObject amend = o.value("amendDraft").toObject();
        amend.value("sha").isString() && amend.value("message").isString())
        v.amendDraft = AmendDraft{amend.value("sha").toString(), amend.value("message").toString()};
    if (o.value("expandedSidebarItems").isArray()) {
        // Created before the loop so that an empty array stays an empty list, distinct from a
        // null, which does not touch the optional.
        v.expandedSidebarItems.emplace();
        for (const auto& element : o.value("expandedSidebarItems").toArray())
            if (auto item = outlineItem(element))
                v.expandedSidebarItems->push_back(*item);
    }
    if (o.value("recentRevisionSearchQueries").isArray())
        v.recentRevisionSearchQueries = RevisionSearchQuery::decodeList(o.value("recentRevisionSearchQueries").toArray());
    readOptionalString(o, "signingKey", v.signingKey);
    readBool(o, "signOff", v.signOff);
    // A valid starredReferences list wins, even an empty one; pinnedReferences counts only without
    // it.
    if (auto starred = stringList(o.value("starredReferences")))
        v.pinnedReferences = *starred;
    else
        readStringList(o, "pinnedReferences", v.pinnedReferences);
    readStringList(o, "filterReferences", v.filterReferences);
    readStringList(o, "hiddenReferences", v.hiddenReferences);
    const QJsonValue tabWidth = o.value("tabWidth");
    // Only whole numbers count: 4 and 4.0 are taken, 4.5 leaves the default.
    if (tabWidth.isDouble() && std::trunc(tabWidth.toDouble()) == tabWidth.toDouble())
        v.tabWidth = tabWidth.toInteger();
    readBool(o, "hideTags", v.hideTags);
    readBool(o, "hideStashes", v.hideStashes);
    readBool(o, "showBugtrackerLinks", v.showBugtrackerLinks);
    readBool(o, "trustSharedCommands", v.trustSharedCommands);
    readOptionalString(o, "trustedSharedCommandsDigest", v.trustedSharedCommandsDigest);
    readOptionalString(o, "recentRemote", v.recentRemote);
    readOptionalString(o, "pushLastCustomRefspec", v.pushLastCustomRefspec);
    readOptionalString(o, "leanBranchingMainBranch", v.leanBranchingMainBranch);
    readBool(o, "leanBranchingNoFastForward", v.leanBranchingNoFastForward);
    readBool(o, "hideUntrackedFiles", v.hideUntrackedFiles);
    readOptionalString(o, "recentNewBranchPrefix", v.recentNewBranchPrefix);
    if (const QJsonValue merge = o.value("mergeType"); merge.isDouble() && std::trunc(merge.toDouble()) == merge.toDouble())
        v.mergeType = merge.toInteger();
    return v;
}

QJsonObject RepositorySettings::unknownKeys(const QJsonObject& json)
{
    QJsonObject out = json;
    for (const char* key : knownKeys)
        out.remove(QLatin1String(key));
    return out;
}

std::optional<QByteArray> RepositorySettings::encode() const
{
    QMutexLocker lock(&mutex_);
    const Values& v = values_;
    // Starting from the unknown keys keeps them in the file: of {"x": 1, "signOff": true}, x was
    // put aside on load and comes back here. Known keys are set afterwards.
    QJsonObject o = unknownKeys_;
    o["draftMessage"] = v.draftMessage;
    o["amendDraft"] = v.amendDraft ? QJsonValue(QJsonObject{{"sha", v.amendDraft->sha}, {"message", v.amendDraft->message}})
                                   : QJsonValue(QJsonValue::Null);
    o["expandedSidebarItems"] =
        v.expandedSidebarItems ? QJsonValue(outlineArray(*v.expandedSidebarItems)) : QJsonValue(QJsonValue::Null);
    o["recentRevisionSearchQueries"] = RevisionSearchQuery::encodeList(v.recentRevisionSearchQueries);
    o["signingKey"] = optionalString(v.signingKey);
    o["signOff"] = v.signOff;
    o["pinnedReferences"] = QJsonArray::fromStringList(v.pinnedReferences);
    o["filterReferences"] = QJsonArray::fromStringList(v.filterReferences);
    o["hiddenReferences"] = QJsonArray::fromStringList(v.hiddenReferences);
    o["tabWidth"] = v.tabWidth;
    o["hideTags"] = v.hideTags;
    o["hideStashes"] = v.hideStashes;
    o["showBugtrackerLinks"] = v.showBugtrackerLinks;
    o["trustSharedCommands"] = v.trustSharedCommands;
    o["trustedSharedCommandsDigest"] = optionalString(v.trustedSharedCommandsDigest);
    o["recentRemote"] = optionalString(v.recentRemote);
    o["pushLastCustomRefspec"] = optionalString(v.pushLastCustomRefspec);
    o["leanBranchingMainBranch"] = optionalString(v.leanBranchingMainBranch);
    o["leanBranchingNoFastForward"] = v.leanBranchingNoFastForward;
    o["hideUntrackedFiles"] = v.hideUntrackedFiles;
    o["recentNewBranchPrefix"] = optionalString(v.recentNewBranchPrefix);
    o["mergeType"] = v.mergeType ? QJsonValue(*v.mergeType) : QJsonValue(QJsonValue::Null);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::unique_ptr<RepositorySettings> RepositorySettings::load(const GitModule& module)
{
    const QString path = settingsPath(module);
    QFile file(path);
    // A repository without saved settings has no file, so this case gives defaults and logs
    // nothing.
    if (!file.exists())
        return std::make_unique<RepositorySettings>();
    if (!file.open(QIODevice::ReadOnly)) {
        logError("Cannot read settings from '" + path + "': " + file.errorString());
        return std::make_unique<RepositorySettings>();
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError && document.isObject()) {
        const QJsonObject object = document.object();
        // decode() returns a value for every object, so the result can be dereferenced without a
        // check.
        return std::make_unique<RepositorySettings>(*decode(object), unknownKeys(object));
    }
    // Moved aside because the defaults returned here would overwrite the file at the next write.
    // QFile::rename() does not replace an existing file, so an earlier copy has to go first; just
    // the latest one is kept.
    const QString aside = path + ".malformed";
    QFile::remove(aside);
    const bool moved = QFile::rename(path, aside);
    logError("Cannot parse settings in '" + path + "': " +
             (error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not a JSON object")) +
             (moved ? "; kept as '" + aside + "'" : QStringLiteral("; could not move it aside")));
    return std::make_unique<RepositorySettings>();
}

namespace {

// The windows of one repository each hold settings of their own for the same file: one write at
// a time, so that what one reads back and changes is not undone by another's write meanwhile.
QMutex& fileMutex()
{
    // Never deleted, so a save that runs while the program's static objects are being destroyed
    // still finds it.
    static auto* mutex = new QMutex;
    return *mutex;
}

void write(const GitModule& module, const RepositorySettings& settings)
{
    const auto bytes = settings.encode();
    if (!bytes)
        return;
    const QString path = settingsPath(module);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the real one at commit(), so a failed or
    // short write leaves the old settings whole. The failure is logged, not reported to the
    // caller.
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
        logError("Cannot write settings to '" + QUrl::fromLocalFile(path).toString() + "'");
        logError(file.errorString());
    }
}

// A draft comes from one window: it is written into what the file holds, which another window
// of the repository may have changed since this one read it.
void saveDraft(GitModule& module, const std::function<void(RepositorySettings::Values&)>& change)
{
    // The change runs twice, here on the values in memory and below on those from the file, so it
    // must have the same effect each time.
    module.settings().modify(change);
    QMutexLocker lock(&fileMutex());
    // Reading under the lock makes read, change and write one step. If another window has saved
    // hideTags as true while this one still holds false, the file keeps true and gains the draft.
    const auto onDisk = RepositorySettings::load(module);
    onDisk->modify(change);
    write(module, *onDisk);
}

} // namespace

// Unlike a draft, this does not read the file first: the known keys are overwritten with the
// values held in memory.
void RepositorySettings::save(GitModule& module)
{
    RepositorySettings& settings = module.settings();
    QMutexLocker lock(&fileMutex());
    write(module, settings);
}

void RepositorySettings::saveDraftMessage(GitModule& module, const QString& message)
{
    const auto wait = GuiThreadWait::onDisk("the draft message of " + module.gitDirectory());
    // During an operation its own message file keeps what was typed: it survives a restart and
    // goes when git ends the operation. Clearing leaves git's message in place.
    if (const auto operationFile = preparedmessage::operationMessageFile(module.gitDirectory())) {
        QSaveFile file(*operationFile);
        const QByteArray bytes = message.toUtf8() + '\n';
        if (!message.isEmpty() && (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()))
            logError("Cannot write the message to '" + *operationFile + "': " + file.errorString());
        // Returns even after a failed write, so a message typed during an operation does not end
        // up in the settings' draft.
        return;
    }
    saveDraft(module, [&](Values& v) { v.draftMessage = message; });
}

void RepositorySettings::saveAmendDraft(GitModule& module, const std::optional<AmendDraft>& draft)
{
    const auto wait = GuiThreadWait::onDisk("the amend draft of " + module.gitDirectory());
    // An unchanged draft costs neither the file lock nor a rewrite of the file.
    if (module.settings().values().amendDraft == draft)
        return;
    saveDraft(module, [&](Values& v) { v.amendDraft = draft; });
}

} // namespace krel
