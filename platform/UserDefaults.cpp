#include "platform/UserDefaults.h"

#include "platform/Consts.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>

namespace krel {

namespace {

const QString gitInstanceTypeKey = QStringLiteral("gitInstanceType");
const QString customGitInstancePathKey = QStringLiteral("customGitInstancePath");

std::optional<bool> parseBool(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return v.toLongLong() != 0;
    const QString text = v.toString().trimmed().toLower();
    if (text == u"true" || text == u"1" || text == u"yes")
        return true;
    if (text == u"false" || text == u"0" || text == u"no")
        return false;
    return std::nullopt;
}

bool isExecutableFile(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile();
}

} // namespace

UserDefaults& UserDefaults::standard()
{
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

QVariantMap UserDefaults::applicationDefaults()
{
    return {
        {QStringLiteral("enabledTabsOnFirstRun"), false},
        {QStringLiteral("appearance"), 0},
        {QStringLiteral("migratedToKrel2_15"), false},
        {QStringLiteral("migratedToKrel2_41"), false},
        {QStringLiteral("migratedToMacOs111"), false},
        {QStringLiteral("applicationUpdateChannel"), 2},
        {QStringLiteral("activityManagerViewMode"), 2},
        {QStringLiteral("envPathMode"), 1},
        {QStringLiteral("useTopologicalCommitOrder"), true},
        {QStringLiteral("maxCommitCount"), 100000},
        {QStringLiteral("automaticStatusUpdateInterval"), 60},
        {QStringLiteral("disableAutomaticStatusUpdate"), false},
        {QStringLiteral("updateSubmodulesOnCheckout"), true},
        {QStringLiteral("revisionDiffLayoutMode"), 0},
        {QStringLiteral("separateRevisionDiffLayoutMode"), 1},
        {QStringLiteral("popupDiffLayoutMode"), 1},
        {QStringLiteral("commitDiffLayoutMode"), 0},
        {QStringLiteral("historyDiffLayoutMode"), 0},
        {QStringLiteral("contextSize"), 3},
        {QStringLiteral("diffIgnoreWhitespaces"), false},
        {QStringLiteral("diffShowEntireFile"), false},
        {QStringLiteral("separateRevisionDiffShowEntireFile"), false},
        {QStringLiteral("diffShowHiddenSymbols"), false},
        {QStringLiteral("diffWordWrapKey"), false},
        {QStringLiteral("diffShowChangeMarks"), false},
        {QStringLiteral("disableSyntaxHighlighting"), false},
        {QStringLiteral("imageDiffHighlightPixels"), false},
        {QStringLiteral("enableCommitSpellChecking"), true},
        {QStringLiteral("pushAutomacicallyOnCommit"), false},
        {QStringLiteral("commitSubjectLimitLow"), 50},
        {QStringLiteral("commitSubjectLimitHigh"), 70},
        {QStringLiteral("fileListMode"), 0},
        {QStringLiteral("openAiLoggedIn"), false},
        {QStringLiteral("localBranchSortOrder"), 2},
        {QStringLiteral("remoteBranchSortOrder"), 2},
        {QStringLiteral("tagSortOrder"), 1},
        {QStringLiteral("compactBranchLabels"), true},
        {QStringLiteral("revisionDetailsActiveTab"), 0},
        {QStringLiteral("showBugtrackerHyperlinks"), true},
        {QStringLiteral("terminalClient"), 0},
        {QStringLiteral("disableExternalAvatarService"), false},
        {QStringLiteral("fetchRemotesAutomatically"), true},
        {QStringLiteral("repositoryManagerScanDepth"), 6},
        {QStringLiteral("externalDiffTool"), 0},
        {QStringLiteral("mergeTool"), 0},
        {QStringLiteral("mergerLayoutOrientation"), 0},
        {QStringLiteral("fetchAllTags"), false},
        {QStringLiteral("fetchSheetFetchAllTags"), false},
        {QStringLiteral("fetchSheetFetchAllRemotes"), false},
        {QStringLiteral("pushSheetPushAllTags"), false},
        {QStringLiteral("pullSheetRebase"), false},
        {QStringLiteral("pullSheetStashAndReapply"), false},
        {QStringLiteral("createBranchSheetCheckout"), true},
        {QStringLiteral("createBranchSheetCheckoutDontRemember"), false},
        {QStringLiteral("checkoutStashAndReapply"), false},
        {QStringLiteral("checkoutAndSyncSheetStashAndReapply"), false},
        {QStringLiteral("cherryPickSheetAppendOriginSha"), false},
        {QStringLiteral("mergeType"), 0},
        {QStringLiteral("rebaseSheetAutostash"), false},
        {QStringLiteral("rebaseSheetUpdateRefs"), false},
        {QStringLiteral("createInteractiveRabaseBackup"), false},
        {QStringLiteral("saveStashSheetStageNewFiles"), true},
        {QStringLiteral("deleteStashAfterApply"), false},
        {QStringLiteral("createTagSheetPush"), false},
        {QStringLiteral("gitFlowFinishFeatureDeleteBranches"), true},
        {QStringLiteral("gitFlowFinishFeatureRebase"), false},
        {QStringLiteral("gitFlowFinishFeatureNoFastForward"), false},
    };
}

void UserDefaults::registerApplicationDefaults() { registerDefaults(applicationDefaults()); }

void UserDefaults::registerDefaults(const QVariantMap& defaults)
{
    QMutexLocker lock(&mutex_);
    defaults_.insert(defaults);
}

QVariant UserDefaults::value(const QString& key) const
{
    QMutexLocker lock(&mutex_);
    if (settings_->contains(key))
        return settings_->value(key);
    return defaults_.value(key);
}

bool UserDefaults::contains(const QString& key) const
{
    QMutexLocker lock(&mutex_);
    return settings_->contains(key);
}

bool UserDefaults::boolValue(const QString& key) const
{
    QMutexLocker lock(&mutex_);
    if (settings_->contains(key))
        if (const auto b = parseBool(settings_->value(key)))
            return *b;
    return parseBool(defaults_.value(key)).value_or(false);
}

int UserDefaults::intValue(const QString& key) const
{
    QMutexLocker lock(&mutex_);
    bool ok = false;
    if (settings_->contains(key)) {
        const int stored = settings_->value(key).toInt(&ok);
        if (ok)
            return stored;
    }
    const int registered = defaults_.value(key).toInt(&ok);
    return ok ? registered : 0;
}

double UserDefaults::doubleValue(const QString& key) const
{
    QMutexLocker lock(&mutex_);
    bool ok = false;
    if (settings_->contains(key)) {
        const double stored = settings_->value(key).toDouble(&ok);
        if (ok)
            return stored;
    }
    const double registered = defaults_.value(key).toDouble(&ok);
    return ok ? registered : 0;
}

std::optional<QString> UserDefaults::stringValue(const QString& key) const
{
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

std::optional<QStringList> UserDefaults::stringListValue(const QString& key) const
{
    const QVariant v = value(key);
    // The INI format reads a one-element list back as a plain string.
    if (v.typeId() == QMetaType::QString)
        return QStringList{v.toString()};
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList();
    if (v.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList list;
    for (const QVariant& item : v.toList()) {
        if (item.typeId() != QMetaType::QString)
            return std::nullopt;
        list.append(item.toString());
    }
    return list;
}

void UserDefaults::setValue(const QString& key, const QVariant& value)
{
    {
        QMutexLocker lock(&mutex_);
        if (value.isValid())
            settings_->setValue(key, value);
        else
            settings_->remove(key);
        settings_->sync();
    }
    emit valueChanged(key);
}

void UserDefaults::remove(const QString& key) { setValue(key, QVariant()); }

void UserDefaults::set(const QVariant& value, PreferenceKey key) { setValue(preferenceKeyName(key), value); }

void UserDefaults::warnOnce(const QString& message) const
{
    {
        QMutexLocker lock(&mutex_);
        if (warned_.contains(message))
            return;
        warned_.insert(message);
    }
    logWarning(message);
}

GitInstanceType UserDefaults::gitInstance() const
{
    switch (intValue(gitInstanceTypeKey)) {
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
        const auto path = stringValue(customGitInstancePathKey);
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
    logInfo(QStringLiteral("Git instance changed to ") + kind + QStringLiteral(" '") + executablePath(instance) + u'\'');
    setValue(gitInstanceTypeKey, code);
    if (instance.kind == GitInstanceType::Kind::Custom)
        setValue(customGitInstancePathKey, instance.customPath);
    else
        remove(customGitInstancePathKey);
    QMutexLocker lock(&mutex_);
    warned_.clear(); // a new choice deserves its own warning when it goes missing
}

QFont UserDefaults::diffFont()
{
    if (diffFont_)
        return *diffFont_;
    if (const auto name = stringValue(preferenceKeyName(PreferenceKey::DiffFontName))) {
        double size = doubleValue(preferenceKeyName(PreferenceKey::DiffFontSize));
        if (size <= 0)
            size = 11;
        if (QFontDatabase::hasFamily(*name)) {
            QFont font(*name);
            font.setPointSizeF(size);
            diffFont_ = font;
            return font;
        }
    }
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(11);
    diffFont_ = fixed;
    return fixed;
}

void UserDefaults::setDiffFont(const QFont& font)
{
    set(font.family(), PreferenceKey::DiffFontName);
    set(font.pointSizeF(), PreferenceKey::DiffFontSize);
    diffFont_ = font;
}

MergeTool UserDefaults::readTool(const QString& codeKey, const QString& pathKey, const QString& argumentsKey) const
{
    const int code = intValue(codeKey);
    if (code < 0 || code > 13)
        return MergeTool::of(MergeTool::Kind::FileMerge);
    const auto kind = MergeTool::Kind(code);
    if (kind != MergeTool::Kind::Custom)
        return MergeTool::of(kind);
    const auto path = stringValue(pathKey);
    const auto arguments = contains(argumentsKey) ? stringListValue(argumentsKey) : std::nullopt;
    if (!path || !arguments)
        return MergeTool::of(MergeTool::Kind::FileMerge);
    return MergeTool::custom(*path, *arguments);
}

void UserDefaults::writeTool(const MergeTool& tool, const QString& codeKey, const QString& pathKey,
                             const QString& argumentsKey)
{
    setValue(codeKey, int(tool.kind));
    if (tool.kind == MergeTool::Kind::Custom) {
        setValue(pathKey, tool.customPath);
        // a list, even when empty or with one element, so that it reads back as a list
        setValue(argumentsKey, QVariant(QVariantList(tool.customArguments.begin(), tool.customArguments.end())));
    } else {
        remove(pathKey);
        remove(argumentsKey);
    }
}

MergeTool UserDefaults::externalMergeTool() const
{
    return readTool(QStringLiteral("mergeTool"), QStringLiteral("externalMergeToolCustomPath"),
                    QStringLiteral("externalMergeToolCustomArguments"));
}

void UserDefaults::setExternalMergeTool(const MergeTool& tool)
{
    writeTool(tool, QStringLiteral("mergeTool"), QStringLiteral("externalMergeToolCustomPath"),
              QStringLiteral("externalMergeToolCustomArguments"));
}

MergeTool UserDefaults::externalDiffTool() const
{
    return readTool(QStringLiteral("externalDiffTool"), QStringLiteral("externalDiffToolCustomPath"),
                    QStringLiteral("externalDiffToolCustomArguments"));
}

void UserDefaults::setExternalDiffTool(const MergeTool& tool)
{
    writeTool(tool, QStringLiteral("externalDiffTool"), QStringLiteral("externalDiffToolCustomPath"),
              QStringLiteral("externalDiffToolCustomArguments"));
}

std::optional<QList<ExpandedOutlineViewItem>> UserDefaults::expandedRepositoryManagerItems() const
{
    return ExpandedOutlineViewItem::fromVariant(value(QStringLiteral("expandedRepositoryManagerItems")));
}

void UserDefaults::setExpandedRepositoryManagerItems(const std::optional<QList<ExpandedOutlineViewItem>>& items)
{
    setValue(QStringLiteral("expandedRepositoryManagerItems"),
             items ? QVariant(ExpandedOutlineViewItem::toVariant(*items)) : QVariant());
}

std::optional<QString> UserDefaults::recentPatchDirectory() const
{
    return stringValue(preferenceKeyName(PreferenceKey::RecentPatchDirectory));
}

void UserDefaults::setRecentPatchDirectory(const std::optional<QString>& folder)
{
    set(folder ? QVariant(*folder) : QVariant(), PreferenceKey::RecentPatchDirectory);
}

std::optional<bool> UserDefaults::enableRemoteServiceNotifications() const
{
    if (!contains(QStringLiteral("enableRemoteServiceNotifications")))
        return std::nullopt;
    const QVariant v = value(QStringLiteral("enableRemoteServiceNotifications"));
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // INI keeps Booleans as the words true and false
    const QString text = v.toString();
    if (text == u"true" || text == u"false")
        return text == u"true";
    return std::nullopt;
}

} // namespace krel
