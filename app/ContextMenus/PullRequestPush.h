#pragma once

#include "Git/LocalBranch.h"
#include "Git/Remote.h"

#include <QUrl>

#include <memory>

namespace krel {

class RepositoryController;

// "Push and Create Pull Request": pushes the branch to the remote as a job and opens the
// pull-request page only once the push succeeded; a failed or cancelled push opens nothing.
void pushAndOpenPullRequest(RepositoryController* controller, std::shared_ptr<const LocalBranch> branch,
                            std::shared_ptr<const Remote> remote, const QUrl& page);

} // namespace krel
