#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Remotes/Remote.h"

#include <QUrl>

#include <optional>

namespace krel {

class RepositoryDocument;
class SheetHost;
struct RepositoryData;

// Opens a branch's create-pull-request page of a remote in the browser, pushing the branch
// first as a job when the remote lacks its commits.
class CreatePullRequestCommand {
public:
    // The page for the branch's name on the remote (its upstream's name when it tracks one
    // there): at once when the branch tracks a branch of `remote` and is not ahead of it,
    // else after a push that sets the upstream unless it already is on `remote`.
    static void execute(SheetHost& host, LocalBranchPtr branch, RemotePtr remote);

    // Pushes as a job; the page opens only after a push that went through. A failure is shown; a
    // cancelled push refreshes the tab and opens nothing.
    static void pushAndOpen(SheetHost& host, LocalBranchPtr branch, RemotePtr remote, const QUrl& page);
    // Hands an http(s) page to the browser; anything else, or nothing, is dropped.
    static void openInBrowser(const std::optional<QUrl>& url);

    // The branch's name on `remote`, where a push puts it: its upstream's when that is on `remote`,
    // else its own.
    static QString sourceBranch(const LocalBranch& branch, const RemoteBranch* upstream, const Remote& remote);
    // The remote's create-pull-request page for `sourceBranch`, built for the remote's hosting
    // account when it has one: a self-hosted server is known only through its account.
    static std::optional<QUrl> pageUrl(const Remote& remote, const QString& sourceBranch);
    // Whether opening the page for `remote` needs a push first.
    static bool needsPush(const RepositoryDocument& document, const LocalBranch& branch, const Remote& remote);
    // Whether the branch has commits its upstream lacks, from the loaded counts: also when the
    // upstream has others, so that a diverged branch is pushed (and git says why it cannot be)
    // before a page without those commits opens.
    static bool hasCommitsUpstreamLacks(const RepositoryData& data, const LocalBranch& branch);
};

} // namespace krel
