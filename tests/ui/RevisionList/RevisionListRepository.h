#pragma once

// Loads what the revision list shows of a test repository: references and stashes through the
// core, the commit list exactly as `git log --topo-order` prints it.

#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositoryData.h"
#include "RevisionList/RevisionsDataSource.h"
#include "support/TestRepo.h"
#include "ui/UiApplication.h"

#include <QStringList>

namespace krel::test {

struct LoadedRepository {
    krel::GitModulePtr gitModule;
    std::shared_ptr<krel::RepositoryData> data;
};

// `filter` and `hidden` are the repository's filter and hide lists.
LoadedRepository loadRepository(TestRepo& repo, const QStringList& filter = {}, const QStringList& hidden = {},
                                bool hideTags = false);

// Headers through the core, as the application reads them.
krel::RevisionsDataSource::HeadersLoader coreHeadersLoader();

} // namespace krel::test
