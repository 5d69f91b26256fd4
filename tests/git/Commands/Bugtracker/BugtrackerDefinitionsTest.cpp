/*
 * Checks which issue link rules a repository ends up with, given its remotes, its rules files and
 * its settings. The one test works through these in turn on the same repository: remotes alone,
 * then saved rules, then links switched off, so the later steps rely on what was saved before.
 */
#include "Git/Commands/Bugtracker/Bugtracker.h"
#include "Git/Commands/Bugtracker/BugtrackerRulesFile.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;
using Level = BugtrackerLinkDefinition::Level;

namespace {

Remote remoteAt(const QString& name, const QString& url) { return Remote(name, RepositoryUrl(url), false, std::nullopt); }

// Flattens each rule into one string, with the level as its enum number, so a comparison covers
// content and order together.
QStringList ruleSummaries(const BugtrackerCollection& collection)
{
    QStringList summaries;
    for (const auto& rule : collection.bugtrackers())
        summaries.append(rule->name() + " " + rule->regexString() + " " + rule->urlString() + " " +
                         QString::number(int(rule->level())));
    return summaries;
}

} // namespace

TEST(BugtrackerDefinitions, RulesFilesComeFirstThenTheFirstGitHubRemote)
{
    TestRepo repo;
    const auto module = moduleOf(repo);
    const QList<Remote> remotes{remoteAt("aaa", "https://gitlab.com/a/b.git"),
                                remoteAt("origin", "git@github.com:owner/project.git"),
                                remoteAt("second", "https://github.com/other/thing.git")};
    // The GitLab remote is passed over and the second GitHub remote adds nothing. The SSH form of
    // origin yields a web address for owner/project.
    EXPECT_EQ(ruleSummaries(git::bugtracker::definitions(*module, remotes)),
              QStringList{"Global GitHub rule #(\\d+) https://github.com/owner/project/issues/$1 0"});
    EXPECT_TRUE(git::bugtracker::definitions(*module, {remotes[0]}).bugtrackers().isEmpty());

    ASSERT_FALSE(saveBugtrackerRules(*module, {BugtrackerLinkDefinition::create("Jira", Level::Shared, "PROJ-(\\d+)",
                                                                                "https://jira/PROJ-$1"),
                                               BugtrackerLinkDefinition::create("Mine", Level::Local, "#(\\d+)",
                                                                                "https://mine/$1")}));
    // Saved rules replace the GitHub rule instead of joining it, with shared (2) before local (1).
    EXPECT_EQ(ruleSummaries(git::bugtracker::definitions(*module, remotes)),
              (QStringList{"Jira PROJ-(\\d+) https://jira/PROJ-$1 2", "Mine #(\\d+) https://mine/$1 1"}));

    // Rules files and remotes are still there; the setting alone empties the result.
    module->settings().modify([](RepositorySettings::Values& values) { values.showBugtrackerLinks = false; });
    EXPECT_TRUE(git::bugtracker::definitions(*module, remotes).bugtrackers().isEmpty());
}
