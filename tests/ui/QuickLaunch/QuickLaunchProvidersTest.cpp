/*
 * Checks the rows that the argument lists of Quick Launch offer: references, git flow branches and
 * workspaces, and which argument a custom command asks for. The providers are built from
 * references made in memory, so no repository is needed. providerRows filters a provider and reads
 * its items back as text with headers marked, which lets one comparison cover sections, order and
 * content. For custom commands the tests look at the descriptors made from them, without running
 * any.
 */
#include "Git/Remotes/Remote.h"
#include "Git/Settings/GitFlowSettings.h"
#include "QuickLaunch/Providers/GitFlowBranchProvider.h"
#include "QuickLaunch/Providers/QuickLaunchCommands.h"
#include "QuickLaunch/Providers/ReferenceCommandProvider.h"
#include "QuickLaunch/Providers/WorkspaceCommandProvider.h"
#include "Window/Session/Workspace.h"
#include "ui/UiApplication.h"

#include <gtest/gtest.h>

namespace krel::test {
namespace {

using ArgumentKind = CommandDescriptor::ArgumentType;

// The full name decides what the reference is: refs/heads/ is a local branch, refs/remotes/ a
// remote one and refs/tags/ a tag. The upstream is a full name as well, and the empty Sha does not
// matter to the lists.
ReferencePtr providerReference(const QString& fullName, std::optional<QString> upstream = std::nullopt)
{
    return Reference::create(Sha{}, false, fullName, upstream, QString(), Reference::epoch());
}

// Headers get a leading "#", so a header cannot be mistaken for a row of the same title. The
// filter runs first, with an empty query by default, because items holds the result of the last
// filter call.
QStringList providerRows(CommandProvider& provider, const QString& query = {})
{
    provider.filter(query);
    QStringList rows;
    for (const CommandProviderItem& item : provider.items())
        rows << (item.kind == CommandProviderItem::Kind::header ? u'#' + item.title : item.title);
    return rows;
}

class QuickLaunchProvidersTest : public ::testing::Test {
protected:
    void SetUp() override { uiApplication(); }
};

TEST_F(QuickLaunchProvidersTest, PinnedTagsAreRepeatedOnTopWhileTheyMatch)
{
    const QList<ReferencePtr> references{providerReference(QStringLiteral("refs/tags/1.0")),
                                         providerReference(QStringLiteral("refs/tags/2.0")),
                                         providerReference(QStringLiteral("refs/heads/main"))};
    ReferenceCommandProvider tags(references, {QStringLiteral("refs/tags/2.0")}, {QStringLiteral("tag"), ArgumentKind::tag, {}});
    // A pinned tag is shown in both sections, and the branch "main" is left out of a list of tags.
    EXPECT_EQ(providerRows(tags), (QStringList{"#Pinned", "2.0", "#Tags", "1.0", "2.0"}));
    // "2.0" does not match "1", so the whole Pinned section goes, header included.
    EXPECT_EQ(providerRows(tags, QStringLiteral("1")), (QStringList{"#Tags", "1.0"}));
    ReferenceCommandProvider locals({}, {}, {QStringLiteral("local branch"), ArgumentKind::localBranch, {}});
    // The header of the main section stays even when there is nothing to list.
    EXPECT_EQ(providerRows(locals), QStringList{"#Local Branches"});
}

// Given a remote, the list drops what belongs to another one. "other" goes because it tracks
// origin2, whose name merely begins with "origin", and "up" goes because it tracks upstream.
// "solo" has no upstream and "onlocal" tracks a local branch, so neither is tied to another remote
// and both stay.
TEST_F(QuickLaunchProvidersTest, BranchesOfARemoteAreThoseTrackingExactlyThatRemote)
{
    const QList<ReferencePtr> references{
        providerReference(QStringLiteral("refs/heads/main"), QStringLiteral("refs/remotes/origin/main")),
        providerReference(QStringLiteral("refs/heads/other"), QStringLiteral("refs/remotes/origin2/main")),
        providerReference(QStringLiteral("refs/heads/up"), QStringLiteral("refs/remotes/upstream/main")),
        providerReference(QStringLiteral("refs/heads/solo")),
        providerReference(QStringLiteral("refs/heads/onlocal"), QStringLiteral("refs/heads/main")),
        providerReference(QStringLiteral("refs/remotes/origin/main")),
        providerReference(QStringLiteral("refs/remotes/origin2/main")),
        providerReference(QStringLiteral("refs/remotes/upstream/main")),
    };
    const auto origin = std::make_shared<const Remote>(QStringLiteral("origin"), RepositoryUrl(QStringLiteral("https://example.com/o/r.git")), false, std::nullopt);
    ReferenceCommandProvider ofOrigin(references, {}, {QStringLiteral("branch"), ArgumentKind::branch, origin});
    EXPECT_EQ(providerRows(ofOrigin), (QStringList{"#Branches", "main", "solo", "onlocal", "origin/main"}));
    ReferenceCommandProvider all(references, {}, {QStringLiteral("branch"), ArgumentKind::branch, {}});
    // Without a remote nothing is dropped: eight references and the header make nine rows.
    EXPECT_EQ(providerRows(all).size(), 1 + references.size());
}

// Natural order ignores case and reads digits as a number, so "b2" comes before "B10" although "1"
// sorts before "2". "main" lacks the prefix, and the tag is left out although its short name
// begins with it.
TEST_F(QuickLaunchProvidersTest, GitFlowBranchesShowInNaturalNameOrder)
{
    const QList<ReferencePtr> references{providerReference(QStringLiteral("refs/heads/feature/a")),
                                         providerReference(QStringLiteral("refs/heads/feature/B10")),
                                         providerReference(QStringLiteral("refs/heads/feature/b2")),
                                         providerReference(QStringLiteral("refs/heads/main")),
                                         providerReference(QStringLiteral("refs/tags/feature/t"))};
    GitFlowSettings settings;
    settings.featurePrefix = QStringLiteral("feature/");
    GitFlowBranchProvider features(references, settings, ArgumentKind::gitflowFeature);
    EXPECT_EQ(providerRows(features),
              (QStringList{"#Git Flow Features", "feature/a", "feature/b2", "feature/B10"}));
    EXPECT_EQ(providerRows(features, QStringLiteral("b1")), (QStringList{"#Git Flow Features", "feature/B10"}));
    GitFlowBranchProvider releases(references, settings, ArgumentKind::gitflowRelease); // empty prefix
    // Every local branch begins with an empty prefix, so all four are listed below the header. The
    // tag stays out here too.
    EXPECT_EQ(providerRows(releases).size(), 5);
}

TEST_F(QuickLaunchProvidersTest, WorkspacesKeepTheSessionOrderAndRememberTheirPlace)
{
    WorkspaceCommandProvider provider({{QStringLiteral("Work"), {}, -1}, {QStringLiteral("Home"), {}, -1},
                                       {QStringLiteral("Work"), {}, -1}});
    EXPECT_EQ(providerRows(provider), (QStringList{"#Workspaces", "Work", "Home", "Work"}));
    // Row 0 is the header, so row 3 is the third workspace, index 2. The index tells the two named
    // "Work" apart.
    EXPECT_EQ(std::any_cast<WorkspaceChoice>(provider.items()[3].value).index, 2);
    EXPECT_EQ(providerRows(provider, QStringLiteral("zz")), QStringList{"#Workspaces"});
}

// Builds a command with just the fields that decide whether and how it is offered. Without kinds
// the command names no reference targets at all, which is not the same value as an empty list.
std::shared_ptr<const CustomCommand> customCommandOf(CustomCommand::Target target,
                                                     std::optional<std::vector<CustomCommand::ReferenceTarget>> kinds,
                                                     qint64 version = CustomCommand::currentVersion)
{
    auto command = std::make_shared<CustomCommand>();
    command->name = QStringLiteral("cmd");
    command->target = target;
    command->referenceTargets = std::move(kinds);
    command->version = version;
    return command;
}

// The argument type is the widest one that fits the kinds of reference a command accepts. All
// three kinds give "reference", and both kinds of branch give "branch". No type covers one kind of
// branch together with tags, so in that case the tags are given up and the branch kind is asked
// for.
TEST_F(QuickLaunchProvidersTest, CustomCommandsAskForTheArgumentTheirTargetsNeed)
{
    using Kind = CustomCommand::ReferenceTarget;
    using Target = CustomCommand::Target;
    struct Case {
        std::optional<std::vector<Kind>> kinds;
        std::optional<ArgumentKind> type; // none: not offered
        const char* argument;
    };
    const Case cases[] = {
        {std::vector{Kind::localBranch, Kind::remoteBranch, Kind::tag}, ArgumentKind::reference, "reference"},
        {std::vector{Kind::localBranch, Kind::remoteBranch}, ArgumentKind::branch, "branch"},
        {std::vector{Kind::localBranch, Kind::tag}, ArgumentKind::localBranch, "local branch"},
        {std::vector{Kind::remoteBranch, Kind::tag}, ArgumentKind::remoteBranch, "remote branch"},
        {std::vector{Kind::tag}, ArgumentKind::tag, "tag"},
        {std::vector<Kind>{}, std::nullopt, ""},
        {std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const auto descriptors = QuickLaunchCommands::customCommandDescriptors({customCommandOf(Target::reference, c.kinds)});
        // A command for references that accepts no kind could never be given an argument, so it
        // yields no descriptor.
        ASSERT_EQ(descriptors.size(), c.type ? 1u : 0u) << c.argument;
        if (!c.type)
            continue;
        ASSERT_EQ(descriptors[0].arguments.size(), 1u);
        EXPECT_EQ(descriptors[0].arguments[0].type, *c.type);
        EXPECT_EQ(descriptors[0].arguments[0].name, QString::fromUtf8(c.argument));
    }
    // Five commands go in and two come out. One is a repository command, which needs no argument;
    // the two given differ only in their version, and just one gets through. The other is the file
    // command, which asks for a file of the repository. Commands for a revision or a submodule are
    // not offered.
    const auto others = QuickLaunchCommands::customCommandDescriptors(
        {customCommandOf(Target::repository, std::nullopt, 3), customCommandOf(Target::repository, std::nullopt, 2),
         customCommandOf(Target::file, std::nullopt), customCommandOf(Target::revision, std::nullopt),
         customCommandOf(Target::submodule, std::nullopt)});
    ASSERT_EQ(others.size(), 2u);
    EXPECT_TRUE(others[0].arguments.empty());
    EXPECT_EQ(others[1].arguments[0].type, ArgumentKind::repositoryFile);
}

} // namespace
} // namespace krel::test
