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
    std::unique_ptr<UserDefaults> defaults = std::make_unique<UserDefaults>(path);
    // A second store on the same file: what the next launch reads.
    void reopen() { defaults = std::make_unique<UserDefaults>(path); }
    // A line an earlier version, or the user, wrote into the file.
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

TEST(UserDefaults, AbsentKeysReadTheirDefaultsThenStoredValues)
{
    Store store;
    const std::pair<const Preference<int>&, int> ints[] = {
        {PreferenceKey::maxCommitCount, 100000},        {PreferenceKey::contextSize, 3},
        {PreferenceKey::commitSubjectLimitLow, 50},     {PreferenceKey::commitSubjectLimitHigh, 70},
        {PreferenceKey::repositoryManagerScanDepth, 6}, {PreferenceKey::automaticStatusUpdateInterval, 60},
        {PreferenceKey::applicationUpdateChannel, 2},   {PreferenceKey::envPathMode, 1},
        {PreferenceKey::gitInstanceType, 0},            {PreferenceKey::separateRevisionDiffLayoutMode, 1},
    };
    const std::pair<const Preference<bool>&, bool> bools[] = {
        {PreferenceKey::useTopologicalCommitOrder, true},    {PreferenceKey::compactBranchLabels, true},
        {PreferenceKey::gitFlowFinishFeatureDeleteBranches, true}, {PreferenceKey::diffShowEntireFile, false},
        {PreferenceKey::disableAutomaticStatusUpdate, false}, {PreferenceKey::showBugtrackerHyperlinks, true},
        {PreferenceKey::updateSubmodulesOnCheckout, true},   {PreferenceKey::congratulationsDone2026, false},
    };
    for (const auto& [key, expected] : ints) {
        EXPECT_EQ(store.defaults->value(key), expected) << key.key.data();
        EXPECT_FALSE(store.defaults->contains(key)) << key.key.data();
        store.defaults->set(key, expected + 7);
    }
    for (const auto& [key, expected] : bools) {
        EXPECT_EQ(store.defaults->value(key), expected) << key.key.data();
        store.defaults->set(key, !expected);
    }
    store.reopen();
    for (const auto& [key, expected] : ints)
        EXPECT_EQ(store.defaults->value(key), expected + 7) << key.key.data();
    for (const auto& [key, expected] : bools)
        EXPECT_EQ(store.defaults->value(key), !expected) << key.key.data();
}

TEST(UserDefaults, ValuesEarlierRunsStoredReadTheSame)
{
    Store store;
    store.writeRaw("maxCommitCount", "lots");
    EXPECT_EQ(store.defaults->value(PreferenceKey::maxCommitCount), 100000) << "does not convert";
    store.writeRaw("contextSize", "9");
    EXPECT_EQ(store.defaults->value(PreferenceKey::contextSize), 9);
    store.writeRaw("compactBranchLabels", "maybe");
    EXPECT_TRUE(store.defaults->value(PreferenceKey::compactBranchLabels));
    store.writeRaw("disableAutomaticStatusUpdate", "true");
    EXPECT_TRUE(store.defaults->value(PreferenceKey::disableAutomaticStatusUpdate));
    store.writeRaw("useTopologicalCommitOrder", "0");
    EXPECT_FALSE(store.defaults->value(PreferenceKey::useTopologicalCommitOrder));
    store.writeRaw("theme", "dark");
    EXPECT_EQ(store.defaults->value(PreferenceKey::theme), "dark");
    store.writeRaw("sshKeys", "/k/a");
    EXPECT_EQ(store.defaults->value(PreferenceKey::sshKeys), QStringList{"/k/a"}) << "one-element list";
    store.writeRaw("externalDiffToolCustomArguments", "$LOCAL, $REMOTE");
    EXPECT_EQ(store.defaults->value(PreferenceKey::externalDiffToolCustomArguments),
              (QStringList{"$LOCAL", "$REMOTE"}));
}

TEST(UserDefaults, SettersStoreAndRemoveAndSignal)
{
    Store store;
    QSignalSpy changed(store.defaults.get(), &UserDefaults::valueChanged);
    store.defaults->set(PreferenceKey::contextSize, 12);
    EXPECT_EQ(store.defaults->value(PreferenceKey::contextSize), 12);
    store.defaults->remove(PreferenceKey::contextSize);
    EXPECT_FALSE(store.defaults->contains(PreferenceKey::contextSize));
    EXPECT_EQ(store.defaults->value(PreferenceKey::contextSize), 3);
    store.defaults->set(PreferenceKey::fileListLayout, QString("list"));
    store.defaults->set(PreferenceKey::fileListLayout, std::nullopt);
    EXPECT_FALSE(store.defaults->contains(PreferenceKey::fileListLayout));
    ASSERT_EQ(changed.size(), 4);
    EXPECT_EQ(changed.at(0).at(0).toString(), "contextSize");
    EXPECT_EQ(changed.at(3).at(0).toString(), "fileListLayout");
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
        store.defaults->set(PreferenceKey::gitInstanceType, c.type);
        store.defaults->set(PreferenceKey::customGitInstancePath,
                            c.customPath ? std::optional<QString>(c.customPath) : std::nullopt);
        LogCapture log;
        EXPECT_EQ(store.defaults->gitInstance(), GitInstanceType::local()) << c.type;
        EXPECT_EQ(store.defaults->gitInstance(), GitInstanceType::local()) << c.type;
        const QStringList warnings = log.messages(LogLevel::Warning);
        if (c.warning)
            EXPECT_EQ(warnings, QStringList{c.warning}) << "warned once per run";
        else
            EXPECT_TRUE(warnings.isEmpty());
        EXPECT_TRUE(log.messages(LogLevel::Info).isEmpty());
        EXPECT_EQ(store.defaults->value(PreferenceKey::gitInstanceType), c.type);
        EXPECT_EQ(store.defaults->contains(PreferenceKey::customGitInstancePath), c.customPath != nullptr);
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
    EXPECT_EQ(store.defaults->value(PreferenceKey::gitInstanceType), 2);
    EXPECT_EQ(store.defaults->gitInstance(), GitInstanceType::custom(fakeGit));
    EXPECT_EQ(log.messages(LogLevel::Info),
              QStringList{QStringLiteral("Git instance changed to %1 '%1'").arg(fakeGit)});

    log.clear();
    store.defaults->setGitInstance(GitInstanceType::system());
    EXPECT_EQ(store.defaults->value(PreferenceKey::gitInstanceType), 0);
    EXPECT_FALSE(store.defaults->contains(PreferenceKey::customGitInstancePath));
    EXPECT_EQ(store.defaults->gitInstance(), GitInstanceType::system());
    EXPECT_EQ(log.messages(LogLevel::Info), QStringList{"Git instance changed to system '/usr/bin/git'"});

    store.defaults->setGitInstance(GitInstanceType::brew());
    EXPECT_EQ(store.defaults->value(PreferenceKey::gitInstanceType), 3);
    store.defaults->setGitInstance(GitInstanceType::local());
    EXPECT_EQ(store.defaults->value(PreferenceKey::gitInstanceType), 1);
}

TEST(UserDefaults, MergeAndDiffToolsKeepTheirStoredCodes)
{
    Store store;
    auto& d = *store.defaults;
    EXPECT_EQ(d.externalMergeTool(), MergeTool::of(MergeTool::Kind::FileMerge));

    d.set(PreferenceKey::mergeTool, 8);
    d.set(PreferenceKey::externalMergeToolCustomPath, QString("/opt/tool"));
    EXPECT_EQ(d.externalMergeTool(), MergeTool::of(MergeTool::Kind::FileMerge)) << "custom without arguments";

    for (const QStringList& arguments : {QStringList{}, QStringList{"$LOCAL"}, QStringList{"-a", "$REMOTE, x"}}) {
        store.defaults->setExternalMergeTool(MergeTool::custom("/opt/tool", arguments));
        store.reopen();
        EXPECT_EQ(store.defaults->externalMergeTool(), MergeTool::custom("/opt/tool", arguments)) << arguments.join('|').toStdString();
    }

    store.defaults->setExternalMergeTool(MergeTool::of(MergeTool::Kind::Kdiff3));
    EXPECT_EQ(store.defaults->value(PreferenceKey::mergeTool), 11);
    EXPECT_FALSE(store.defaults->contains(PreferenceKey::externalMergeToolCustomPath));
    EXPECT_FALSE(store.defaults->contains(PreferenceKey::externalMergeToolCustomArguments));

    for (auto [code, kind] : {std::pair{3, MergeTool::Kind::Kdiff3Legacy}, std::pair{13, MergeTool::Kind::Kaleidoscope4},
                              std::pair{14, MergeTool::Kind::FileMerge}, std::pair{-1, MergeTool::Kind::FileMerge}}) {
        store.defaults->set(PreferenceKey::externalDiffTool, code);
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
    store.defaults->set(PreferenceKey::expandedRepositoryManagerItems, malformed);
    EXPECT_EQ(store.defaults->expandedRepositoryManagerItems(), (QList<ExpandedOutlineViewItem>{{"ok", {}}}));
    store.defaults->set(PreferenceKey::expandedRepositoryManagerItems, "not a list");
    EXPECT_FALSE(store.defaults->expandedRepositoryManagerItems());

    store.defaults->setRecentPatchDirectory("/home/me/patches");
    EXPECT_EQ(store.defaults->recentPatchDirectory(), "/home/me/patches");
    store.defaults->setRecentPatchDirectory(std::nullopt);
    EXPECT_FALSE(store.defaults->contains(PreferenceKey::recentPatchDirectory));

    EXPECT_FALSE(store.defaults->enableRemoteServiceNotifications());
    store.defaults->set(PreferenceKey::enableRemoteServiceNotifications, false);
    store.reopen();
    EXPECT_EQ(store.defaults->enableRemoteServiceNotifications(), false);
    store.writeRaw("enableRemoteServiceNotifications", "sometimes");
    EXPECT_FALSE(store.defaults->enableRemoteServiceNotifications());
}
