#include "platform/UserDefaults.h"
#include "support/LogCapture.h"
#include "support/TestRepo.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace krel;
using krel::test::LogCapture;

namespace {

struct Store {
    QTemporaryDir dir;
    QString path = dir.filePath("Krel.conf");
    std::unique_ptr<UserDefaults> defaults = make();
    std::unique_ptr<UserDefaults> make()
    {
        auto d = std::make_unique<UserDefaults>(path);
        d->registerApplicationDefaults();
        return d;
    }
    // A second store on the same file: what the next launch reads.
    void reopen() { defaults = make(); }
    void writeRaw(const QString& key, const QString& iniValue)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write(QStringLiteral("[General]\n%1=%2\n").arg(key, iniValue).toUtf8());
        file.close();
        reopen();
    }
};

} // namespace

TEST(UserDefaults, RegisteredDefaultsReadBackThenStoredValues)
{
    Store store;
    const QVariantMap registered = UserDefaults::applicationDefaults();
    ASSERT_EQ(registered.size(), 67);

    const std::pair<const char*, QVariant> spotChecks[] = {
        {"maxCommitCount", 100000},         {"contextSize", 3},
        {"commitSubjectLimitLow", 50},      {"commitSubjectLimitHigh", 70},
        {"repositoryManagerScanDepth", 6},  {"automaticStatusUpdateInterval", 60},
        {"applicationUpdateChannel", 2},    {"envPathMode", 1},
        {"useTopologicalCommitOrder", true}, {"compactBranchLabels", true},
        {"gitFlowFinishFeatureDeleteBranches", true}, {"diffShowEntireFile", false},
    };
    for (const auto& [key, expected] : spotChecks)
        EXPECT_EQ(registered.value(key), expected) << key;

    for (auto it = registered.begin(); it != registered.end(); ++it) {
        if (it.value().typeId() == QMetaType::Bool)
            EXPECT_EQ(store.defaults->boolValue(it.key()), it.value().toBool()) << it.key().toStdString();
        else
            EXPECT_EQ(store.defaults->intValue(it.key()), it.value().toInt()) << it.key().toStdString();
        EXPECT_FALSE(store.defaults->contains(it.key()));
    }

    for (auto it = registered.begin(); it != registered.end(); ++it)
        store.defaults->setValue(it.key(), it.value().typeId() == QMetaType::Bool ? QVariant(!it.value().toBool())
                                                                                 : QVariant(it.value().toInt() + 7));
    store.reopen();
    for (auto it = registered.begin(); it != registered.end(); ++it) {
        if (it.value().typeId() == QMetaType::Bool)
            EXPECT_EQ(store.defaults->boolValue(it.key()), !it.value().toBool()) << it.key().toStdString();
        else
            EXPECT_EQ(store.defaults->intValue(it.key()), it.value().toInt() + 7) << it.key().toStdString();
    }
}

TEST(UserDefaults, ValuesThatDoNotConvertReadAsTheirDefault)
{
    Store store;
    store.writeRaw("maxCommitCount", "lots");
    EXPECT_EQ(store.defaults->intValue("maxCommitCount"), 100000);
    store.writeRaw("compactBranchLabels", "maybe");
    EXPECT_TRUE(store.defaults->boolValue("compactBranchLabels"));
    store.writeRaw("fetchAllTags", "true");
    EXPECT_TRUE(store.defaults->boolValue("fetchAllTags"));
}

TEST(UserDefaults, GenericSetterStoresAndRemovesAndSignals)
{
    Store store;
    QSignalSpy changed(store.defaults.get(), &UserDefaults::valueChanged);
    store.defaults->set(12, PreferenceKey::ContextSize);
    EXPECT_EQ(store.defaults->intValue("contextSize"), 12);
    store.defaults->set(QVariant(), PreferenceKey::ContextSize);
    EXPECT_FALSE(store.defaults->contains("contextSize"));
    EXPECT_EQ(store.defaults->intValue("contextSize"), 3);
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed.at(0).at(0).toString(), "contextSize");
    EXPECT_EQ(preferenceKeyName(PreferenceKey::MigratedToKrel2_41), "migratedToKrel2_41");
    EXPECT_EQ(preferenceKeyName(PreferenceKey::UpdateSubmodulesOnCheckout), "updateSubmodulesOnCheckout");
}

TEST(UserDefaults, MissingGitFallsBackForThisRunAndKeepsTheChoice)
{
    Store store;
    struct Case {
        int type;
        const char* customPath;
        const char* warning;
    } cases[] = {
        {3, nullptr, "Can't find brew instance at '/home/linuxbrew/.linuxbrew/bin/git'. Fall back to internal git instance"},
        {2, nullptr, "Can't find custom git instance. Fall back to internal git"},
        {2, "/nonexistent/volume/bin/git", "Can't find custom git instance. Fall back to internal git"},
        {7, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        store.reopen();
        store.defaults->setValue("gitInstanceType", c.type);
        store.defaults->setValue("customGitInstancePath", c.customPath ? QVariant(c.customPath) : QVariant());
        LogCapture log;
        EXPECT_EQ(store.defaults->gitInstance(), GitInstanceType::local()) << c.type;
        EXPECT_EQ(store.defaults->gitInstance(), GitInstanceType::local()) << c.type;
        const QStringList warnings = log.messages(LogLevel::Warning);
        if (c.warning)
            EXPECT_EQ(warnings, QStringList{c.warning}) << "warned once per run";
        else
            EXPECT_TRUE(warnings.isEmpty());
        EXPECT_TRUE(log.messages(LogLevel::Info).isEmpty());
        EXPECT_EQ(store.defaults->intValue("gitInstanceType"), c.type);
        EXPECT_EQ(store.defaults->contains("customGitInstancePath"), c.customPath != nullptr);
    }
}

TEST(UserDefaults, GitInstanceWritesCodesAndLogsTheChange)
{
    Store store;
    krel::test::TempDir dir;
    const QString fakeGit = QString::fromStdString(dir.file("git"));
    QFile(fakeGit).open(QIODevice::WriteOnly);

    LogCapture log;
    store.defaults->setGitInstance(GitInstanceType::custom(fakeGit));
    EXPECT_EQ(store.defaults->intValue("gitInstanceType"), 2);
    EXPECT_EQ(store.defaults->gitInstance(), GitInstanceType::custom(fakeGit));
    EXPECT_EQ(log.messages(LogLevel::Info),
              QStringList{QStringLiteral("Git instance changed to %1 '%1'").arg(fakeGit)});

    log.clear();
    store.defaults->setGitInstance(GitInstanceType::system());
    EXPECT_EQ(store.defaults->intValue("gitInstanceType"), 0);
    EXPECT_FALSE(store.defaults->contains("customGitInstancePath"));
    EXPECT_EQ(store.defaults->gitInstance(), GitInstanceType::system());
    EXPECT_EQ(log.messages(LogLevel::Info), QStringList{"Git instance changed to system '/usr/bin/git'"});

    store.defaults->setGitInstance(GitInstanceType::brew());
    EXPECT_EQ(store.defaults->intValue("gitInstanceType"), 3);
    store.defaults->setGitInstance(GitInstanceType::local());
    EXPECT_EQ(store.defaults->intValue("gitInstanceType"), 1);
}

TEST(UserDefaults, MergeAndDiffToolsKeepTheirStoredCodes)
{
    Store store;
    auto& d = *store.defaults;
    EXPECT_EQ(d.externalMergeTool(), MergeTool::of(MergeTool::Kind::FileMerge));

    d.setValue("mergeTool", 8);
    d.setValue("externalMergeToolCustomPath", "/opt/tool");
    EXPECT_EQ(d.externalMergeTool(), MergeTool::of(MergeTool::Kind::FileMerge)) << "custom without arguments";

    for (const QStringList& arguments : {QStringList{}, QStringList{"$LOCAL"}, QStringList{"-a", "$REMOTE, x"}}) {
        store.defaults->setExternalMergeTool(MergeTool::custom("/opt/tool", arguments));
        store.reopen();
        EXPECT_EQ(store.defaults->externalMergeTool(), MergeTool::custom("/opt/tool", arguments)) << arguments.join('|').toStdString();
    }

    store.defaults->setExternalMergeTool(MergeTool::of(MergeTool::Kind::Kdiff3));
    EXPECT_EQ(store.defaults->intValue("mergeTool"), 11);
    EXPECT_FALSE(store.defaults->contains("externalMergeToolCustomPath"));
    EXPECT_FALSE(store.defaults->contains("externalMergeToolCustomArguments"));

    for (auto [code, kind] : {std::pair{3, MergeTool::Kind::Kdiff3Legacy}, std::pair{13, MergeTool::Kind::Kaleidoscope4},
                              std::pair{14, MergeTool::Kind::FileMerge}, std::pair{-1, MergeTool::Kind::FileMerge}}) {
        store.defaults->setValue("externalDiffTool", code);
        EXPECT_EQ(store.defaults->externalDiffTool(), MergeTool::of(kind)) << code;
    }
    EXPECT_EQ(store.defaults->externalMergeTool(), MergeTool::of(MergeTool::Kind::Kdiff3)) << "separate keys";
}

TEST(UserDefaults, ExpandedItemsPatchFolderAndNotificationSwitch)
{
    Store store;
    auto& d = *store.defaults;
    EXPECT_FALSE(d.expandedRepositoryManagerItems());
    const QList<ExpandedOutlineViewItem> tree{{"src", {{"a", {}}, {"b", {{"deep", {}}}}}}, {"docs", {}}};
    d.setExpandedRepositoryManagerItems(tree);
    store.reopen();
    EXPECT_EQ(store.defaults->expandedRepositoryManagerItems(), tree);

    const QVariantList malformed{QVariantMap{}, QVariantMap{{"title", 5}, {"children", QVariantList{}}},
                                 QVariantMap{{"title", "ok"}, {"children", QVariantList{}}},
                                 QVariantMap{{"title", "bad children"}, {"children", "x"}}};
    store.defaults->setValue("expandedRepositoryManagerItems", malformed);
    EXPECT_EQ(store.defaults->expandedRepositoryManagerItems(), (QList<ExpandedOutlineViewItem>{{"ok", {}}}));
    store.defaults->setValue("expandedRepositoryManagerItems", "not a list");
    EXPECT_FALSE(store.defaults->expandedRepositoryManagerItems());

    store.defaults->setRecentPatchDirectory("/home/me/patches");
    EXPECT_EQ(store.defaults->recentPatchDirectory(), "/home/me/patches");
    store.defaults->setRecentPatchDirectory(std::nullopt);
    EXPECT_FALSE(store.defaults->contains("recentPatchDirectory"));

    EXPECT_FALSE(store.defaults->enableRemoteServiceNotifications());
    store.defaults->setValue("enableRemoteServiceNotifications", false);
    store.reopen();
    EXPECT_EQ(store.defaults->enableRemoteServiceNotifications(), false);
    store.defaults->setValue("enableRemoteServiceNotifications", "sometimes");
    EXPECT_FALSE(store.defaults->enableRemoteServiceNotifications());
}
