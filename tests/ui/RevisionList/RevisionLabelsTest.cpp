/*
 * Checks that the label of a remote branch in the revision list carries the icon of the service
 * hosting its remote. One commit gets a ref under five remote names, the loaded data gets
 * hand-made remotes, and a RevisionsDataSource reloaded from both yields the decorated row whose
 * labels are compared with the theme's images.
 */
#include "Jobs/JobQueue.h"
#include "RevisionListRepository.h"
#include "Appearance/Theme.h"
#include "Git/Remotes/Remote.h"
#include "ui/UiApplication.h"

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

namespace {

std::shared_ptr<const Remote> remote(const QString& name, const QString& url, std::optional<RemoteAccount> account = {})
{
    return std::make_shared<const Remote>(name, RepositoryUrl(url), false, std::move(account));
}

TEST(RevisionLabels, RemoteBranchesShowTheLogoOfTheirHostingService)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1", "Initial commit");
    // All five refs point at the single commit, so their labels land on row 0. "gone" has a ref
    // but no entry in remotes below, and must show the same server icon as "own", whose host
    // matches no known service.
    for (const char* name : {"origin", "lab", "own", "gone", "hosted"})
        repo.git({"update-ref", std::string("refs/remotes/") + name + "/main", "HEAD"});
    LoadedRepository loaded = loadRepository(repo);
    // The host code.example.org does not reveal the service, so the Gitea icon has to come from
    // the account's serviceType.
    RemoteAccount giteaAccount;
    giteaAccount.serviceType = RemoteType::Gitea;
    loaded.data->remotes = {remote("origin", "https://github.com/owner/project.git"),
                            remote("lab", "git@gitlab.com:owner/project.git"),
                            remote("own", "https://git.example.org/owner/project.git"),
                            remote("hosted", "https://code.example.org/owner/project.git", giteaAccount)};
    auto queue = krel::JobQueue::create();
    RevisionsDataSource source{coreHeadersLoader()};
    source.reload(*loaded.data, loaded.data->revisionStorage, loaded.gitModule, queue);

    const Theme& theme = Theme::shared();
    const std::map<QString, QString> expected = {{"origin/main", theme.resourceGitHub},
                                                 {"lab/main", theme.resourceGitLab},
                                                 {"own/main", theme.resourceRemoteServer},
                                                 {"gone/main", theme.resourceRemoteServer},
                                                 {"hosted/main", theme.resourceGitea}};
    auto row = source.decorated(0);
    ASSERT_TRUE(row);
    int remoteLabels = 0;
    for (const DecoratedReference& label : row->references) {
        const auto found = expected.find(label.reference->name());
        // Labels outside the map, such as the local branch's, are skipped; the count after the
        // loop catches a remote label that is absent.
        if (found == expected.end())
            continue;
        ++remoteLabels;
        EXPECT_EQ(label.icon.cacheKey(), Theme::image(found->second).cacheKey()) << label.reference->name().toStdString();
        EXPECT_TRUE(label.graphColumn.has_value());
    }
    EXPECT_EQ(remoteLabels, int(expected.size()));
}

} // namespace
