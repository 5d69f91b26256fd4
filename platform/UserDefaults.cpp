/*
 * Keeps settings in a QSettings INI store and converts between its loosely typed values and the
 * types of the preference keys. Reads go through stored() and a fromStored() overload, writes
 * through toStored() and store(), which also announces the change. One mutex guards the store and
 * the set of warnings already given. On top of this, the git instance and the merge and diff tools
 * are spread over several keys that have to agree with each other.
 */
#include "platform/UserDefaults.h"

#include "platform/Consts.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace krel {

namespace {

// Stored values that do not convert read as the key's fallback; an absent key is an invalid value.
bool fromStored(const QVariant& v, bool fallback)
{
    // INI files hand values back as text, so after the real Booleans and integers the words are
    // tried, ignoring case and outer blanks: " YES " is true, "maybe" gives the fallback.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return v.toLongLong() != 0;
    const QString text = v.toString().trimmed().toLower();
    if (text == u"true" || text == u"1" || text == u"yes")
        return true;
    if (text == u"false" || text == u"0" || text == u"no")
        return false;
    return fallback;
}

int fromStored(const QVariant& v, int fallback)
{
    // Text such as "12" converts to 12; "abc" and an absent key both leave ok false.
    bool ok = false;
    const int stored = v.toInt(&ok);
    return ok ? stored : fallback;
}

double fromStored(const QVariant& v, double fallback)
{
    bool ok = false;
    const double stored = v.toDouble(&ok);
    return ok ? stored : fallback;
}

std::optional<QString> fromStored(const QVariant& v, const std::optional<QString>& fallback)
{
    // No conversion is tried. An unquoted comma in an INI value makes QSettings return a list,
    // which therefore reads as the fallback.
    return v.typeId() == QMetaType::QString ? std::optional(v.toString()) : fallback;
}

std::optional<QStringList> fromStored(const QVariant& v, const std::optional<QStringList>& fallback)
{
    // The INI format reads a one-element list back as a plain string.
    if (v.typeId() == QMetaType::QString)
        return QStringList{v.toString()};
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList();
    if (v.typeId() != QMetaType::QVariantList)
        return fallback;
    QStringList list;
    for (const QVariant& item : v.toList()) {
        // One item that is not a string rejects the whole list, so a caller never gets a shortened
        // one.
        if (item.typeId() != QMetaType::QString)
            return fallback;
        list.append(item.toString());
    }
    return list;
}

// Only a real Boolean counts; INI keeps Booleans as the words true and false.
std::optional<bool> fromStored(const QVariant& v, std::optional<bool> fallback)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // Stricter than the plain bool overload: "True", "1" or " true" gives the fallback here.
    const QString text = v.toString();
    if (text == u"true" || text == u"false")
        return text == u"true";
    return fallback;
}

// Passes the value through and ignores the fallback, so an absent key reads as an invalid variant.
QVariant fromStored(const QVariant& v, const QVariant&) { return v; }

QVariant toStored(bool value) { return value; }
QVariant toStored(int value) { return value; }
QVariant toStored(double value) { return value; }
QVariant toStored(const QVariant& value) { return value; }
QVariant toStored(const QString& value) { return value; }
// A list, even when empty or with one element, so that it reads back as a list.
QVariant toStored(const QStringList& value) { return QVariantList(value.begin(), value.end()); }

template <class T>
QVariant toStored(const std::optional<T>& value)
{
    // An empty optional becomes an invalid variant, which store() takes as the request to remove
    // the key.
    return value ? toStored(*value) : QVariant();
}

bool isExecutableFile(const QString& path)
{
    // QFileInfo follows symbolic links, so a link to a regular file counts, while a folder or a
    // dangling link does not.
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile();
}

} // namespace

UserDefaults& UserDefaults::standard()
{
    // Created on first use, which C++ makes thread-safe, and never deleted, so it remains usable
    // while other static objects are destroyed. Nothing is left to flush at exit, since store()
    // syncs after every change.
    static UserDefaults* defaults = new UserDefaults(std::make_unique<QSettings>(
        QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vastrimond"), QStringLiteral("Krel")));
    return *defaults;
}

UserDefaults::UserDefaults(const QString& iniPath, QObject* parent)
    : QObject(parent)
    , settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

UserDefaults::UserDefaults(std::unique_ptr<QSettings> settings)
    : settings_(std::move(settings))
{
}

UserDefaults::~UserDefaults() = default;

QVariant UserDefaults::stored(QLatin1String key) const
{
    // Reads lock as well, because the QSettings object is shared by the threads and value() can
    // run on several at once.
    QMutexLocker lock(&mutex_);
    return settings_->value(key);
}

void UserDefaults::store(QLatin1String key, const QVariant& value)
{
    {
        QMutexLocker lock(&mutex_);
        if (value.isValid())
            settings_->setValue(key, value);
        else
            settings_->remove(key);
        // Writes the change to the file at once and picks up changes other processes made there.
        settings_->sync();
    }
    // Sent after the lock is released: a directly connected slot may call value(), which takes the
    // same non-recursive mutex and would otherwise deadlock. The signal also goes out when the new
    // value equals the old one.
    emit valueChanged(key);
}

template <class T>
T UserDefaults::value(const Preference<T>& preference) const
{
    // The type of the fallback selects the fromStored() overload.
    return fromStored(stored(preference.key), preference.fallback);
}

template <class T>
bool UserDefaults::contains(const Preference<T>& preference) const
{
    QMutexLocker lock(&mutex_);
    // Looks only for the key, so a stored value that cannot be converted still counts, although
    // value() returns the fallback for it.
    return settings_->contains(preference.key);
}

// type_identity_t keeps the value out of type deduction: T comes from the key alone, and the
// argument is converted to it.
template <class T>
void UserDefaults::set(const Preference<T>& preference, const std::type_identity_t<T>& value)
{
    store(preference.key, toStored(value));
}

template <class T>
void UserDefaults::remove(const Preference<T>& preference)
{
    store(preference.key, QVariant());
}

// The types PreferenceKey uses.
#define KREL_PREFERENCE_TYPE(T)                                                                                       \
    template T UserDefaults::value(const Preference<T>&) const;                                                       \
    template bool UserDefaults::contains(const Preference<T>&) const;                                                 \
    template void UserDefaults::set(const Preference<T>&, const std::type_identity_t<T>&);                            \
    template void UserDefaults::remove(const Preference<T>&);
// The member templates are defined in this source file, so other files can link only to the
// instantiations listed here. A key of a new type needs a line here as well as fromStored() and
// toStored() overloads that fit it.
KREL_PREFERENCE_TYPE(bool)
KREL_PREFERENCE_TYPE(int)
KREL_PREFERENCE_TYPE(double)
KREL_PREFERENCE_TYPE(std::optional<bool>)
KREL_PREFERENCE_TYPE(std::optional<QString>)
KREL_PREFERENCE_TYPE(std::optional<QStringList>)
KREL_PREFERENCE_TYPE(QVariant)
#undef KREL_PREFERENCE_TYPE

void UserDefaults::warnOnce(const QString& message) const
{
    {
        // Test and insertion share one lock, so two threads cannot both log the same message; the
        // logging itself happens outside it.
        QMutexLocker lock(&mutex_);
        if (warned_.contains(message))
            return;
        warned_.insert(message);
    }
    logWarning(message);
}

GitInstanceType UserDefaults::gitInstance() const
{
    // The numbers are 0 for system, 1 for internal, 2 for custom and 3 for brew, and must match
    // those in setGitInstance(). Unknown numbers count as internal. Brew and custom are checked on
    // each call, so a git that comes back is used again without any change to the settings.
    switch (value(PreferenceKey::gitInstanceType)) {
    case 0:
        return GitInstanceType::system();
    case 3: {
        const QString path = Consts::brewGitPath();
        if (isExecutableFile(path))
            return GitInstanceType::brew();
        warnOnce(QStringLiteral("Can't find brew instance at '") + path
                 + QStringLiteral("'. Fall back to internal git instance"));
        return GitInstanceType::local();
    }
    case 2: {
        const auto path = value(PreferenceKey::customGitInstancePath);
        if (path && isExecutableFile(*path))
            return GitInstanceType::custom(*path);
        warnOnce(QStringLiteral("Can't find custom git instance. Fall back to internal git"));
        return GitInstanceType::local();
    }
    default:
        return GitInstanceType::local();
    }
}

QString UserDefaults::executablePath(const GitInstanceType& instance)
{
    switch (instance.kind) {
    case GitInstanceType::Kind::System:
        return QStringLiteral("/usr/bin/git");
    case GitInstanceType::Kind::Brew:
        return Consts::brewGitPath();
    case GitInstanceType::Kind::Custom:
        return instance.customPath;
    case GitInstanceType::Kind::Local:
        break;
    }
    // A git installed beside the application, else the system's.
    if (QCoreApplication::instance()) {
        // applicationDirPath() needs an application object, hence the test around it; without one
        // the system path is returned.
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/git-instance/bin/git");
        if (isExecutableFile(beside))
            return beside;
    }
    return QStringLiteral("/usr/bin/git");
}

void UserDefaults::setGitInstance(const GitInstanceType& instance)
{
    QString kind;
    int code = 1;
    switch (instance.kind) {
    case GitInstanceType::Kind::Local:
        kind = QStringLiteral("internal");
        code = 1;
        break;
    case GitInstanceType::Kind::System:
        kind = QStringLiteral("system");
        code = 0;
        break;
    case GitInstanceType::Kind::Brew:
        kind = QStringLiteral("brew");
        code = 3;
        break;
    case GitInstanceType::Kind::Custom:
        kind = instance.customPath;
        code = 2;
        break;
    }
    // For a custom instance the path appears twice in this message, as the kind and as the
    // executable.
    logInfo(QStringLiteral("Git instance changed to ") + kind + QStringLiteral(" '") + executablePath(instance) + u'\'');
    // The path first, so that whoever hears of the new kind reads it with its path.
    if (instance.kind == GitInstanceType::Kind::Custom)
        set(PreferenceKey::customGitInstancePath, instance.customPath);
    set(PreferenceKey::gitInstanceType, code);
    // Removed only after the new kind is stored, so that a listener never finds the custom kind
    // with its path already gone.
    if (instance.kind != GitInstanceType::Kind::Custom)
        remove(PreferenceKey::customGitInstancePath);
    // Locked only now, since set() and remove() take this mutex themselves.
    QMutexLocker lock(&mutex_);
    warned_.clear(); // a new choice deserves its own warning when it goes missing
}

// The three keys that describe one tool, so that the merge and the diff tool share readTool() and
// writeTool().
struct UserDefaults::ToolKeys {
    const Preference<int>& code;
    const Preference<std::optional<QString>>& path;
    const Preference<std::optional<QStringList>>& arguments;
};

const UserDefaults::ToolKeys UserDefaults::mergeToolKeys{PreferenceKey::mergeTool,
                                                          PreferenceKey::externalMergeToolCustomPath,
                                                          PreferenceKey::externalMergeToolCustomArguments};
const UserDefaults::ToolKeys UserDefaults::diffToolKeys{PreferenceKey::externalDiffTool,
                                                         PreferenceKey::externalDiffToolCustomPath,
                                                         PreferenceKey::externalDiffToolCustomArguments};

MergeTool UserDefaults::readTool(const ToolKeys& keys) const
{
    const int code = value(keys.code);
    // Checked before the cast, so that a number outside 0 to 13 never becomes a Kind; it reads as
    // FileMerge.
    if (code < 0 || code > 13)
        return MergeTool::of(MergeTool::Kind::FileMerge);
    const auto kind = MergeTool::Kind(code);
    if (kind != MergeTool::Kind::Custom)
        return MergeTool::of(kind);
    const auto path = value(keys.path);
    const auto arguments = value(keys.arguments);
    // A custom tool needs both parts. An empty argument list is still a list and passes; a missing
    // one turns the tool into FileMerge.
    if (!path || !arguments)
        return MergeTool::of(MergeTool::Kind::FileMerge);
    return MergeTool::custom(*path, *arguments);
}

void UserDefaults::writeTool(const MergeTool& tool, const ToolKeys& keys)
{
    set(keys.code, int(tool.kind));
    if (tool.kind == MergeTool::Kind::Custom) {
        set(keys.path, tool.customPath);
        set(keys.arguments, tool.customArguments);
    } else {
        // Clears what an earlier custom tool left, so that it cannot be combined with a later
        // custom code.
        remove(keys.path);
        remove(keys.arguments);
    }
}

MergeTool UserDefaults::externalMergeTool() const
{
    return readTool(mergeToolKeys);
}

void UserDefaults::setExternalMergeTool(const MergeTool& tool)
{
    writeTool(tool, mergeToolKeys);
}

MergeTool UserDefaults::externalDiffTool() const
{
    return readTool(diffToolKeys);
}

void UserDefaults::setExternalDiffTool(const MergeTool& tool)
{
    writeTool(tool, diffToolKeys);
}

std::optional<QList<ExpandedOutlineViewItem>> UserDefaults::expandedRepositoryManagerItems() const
{
    // An absent key reaches fromVariant() as an invalid variant.
    return ExpandedOutlineViewItem::fromVariant(value(PreferenceKey::expandedRepositoryManagerItems));
}

void UserDefaults::setExpandedRepositoryManagerItems(const std::optional<QList<ExpandedOutlineViewItem>>& items)
{
    set(PreferenceKey::expandedRepositoryManagerItems,
        items ? QVariant(ExpandedOutlineViewItem::toVariant(*items)) : QVariant());
}

std::optional<QString> UserDefaults::recentPatchDirectory() const { return value(PreferenceKey::recentPatchDirectory); }

void UserDefaults::setRecentPatchDirectory(const std::optional<QString>& folder)
{
    set(PreferenceKey::recentPatchDirectory, folder);
}

std::optional<bool> UserDefaults::enableRemoteServiceNotifications() const
{
    return value(PreferenceKey::enableRemoteServiceNotifications);
}

} // namespace krel
