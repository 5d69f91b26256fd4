#pragma once

#include "Git/Commands/Log/LoadRevisionHeaders.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositoryData.h"
#include "GitValues/GitResult.h"
#include "GitValues/Revision.h"
#include "GitValues/RevisionHeader.h"
#include "RevisionList/Graph/DecoratedRevision.h"
#include "RevisionList/Graph/RowWalk.h"
#include "RevisionList/Graph/RevisionVisualGraph.h"
#include "RevisionList/Search/RevisionContextSearch.h"
#include "RevisionList/Search/RevisionSearch.h"
#include "platform/LRUCache.h"

#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace krel {

class Remote;

class JobQueue;

// The model behind a revision list: the visible rows, decorated a page at a time as somebody
// reads them, and the author, date and message of the rows, loaded a page at a time off the
// main thread. The lanes of a row follow from the rows above: a page far below the decorated
// ones is reached by walking the rows between for their lanes only, and the state at each page
// start is kept so that any page laid out again starts from there. Main thread only.
class RevisionsDataSource : public QObject {
    Q_OBJECT
public:
    static constexpr int64_t pageSize = 200;
    static constexpr int headerCacheCapacity = 400;

    using HeadersLoader =
        std::function<krel::GitResult<std::vector<krel::RevisionHeader>>(const krel::GitModule&, const std::vector<krel::Sha>&)>;

    explicit RevisionsDataSource(HeadersLoader loadHeaders = git::log::loadRevisionHeaders);

    // Refills from new data (or the same data after a merge was collapsed or expanded) and
    // starts decorating again from row 0 on demand. The header cache survives.
    void reload(const krel::RepositoryData& repositoryData, krel::RevisionStoragePtr revisionStorage, krel::GitModulePtr gitModule,
                std::weak_ptr<krel::JobQueue> jobQueue);

    bool collapseAllMode = false;
    // Merges whose collapse state differs from the mode's default.
    QSet<krel::Sha> collapsedRevisions;

    const RevisionVisualGraphPtr& visualGraph() const { return visualGraph_; }
    int64_t rowCount() const { return visualGraph_->rowCount(); }
    // Indexed by row; null for rows of pages not decorated yet.
    const std::vector<DecoratedRevisionPtr>& decoratedRevisions() const { return decoratedRevisions_; }
    const std::vector<int64_t>& activeRevisionHeaderPageRequests() const { return activeRevisionHeaderPageRequests_; }

    // Every reader of a row calls this first: the row's page is then decorated (with every page
    // above it when they are few) and the page's headers are loaded or on their way.
    void ensureDecoration(int64_t row);
    // The decorated row, or null when it cannot be decorated (no repository or queue).
    DecoratedRevisionPtr decorated(int64_t row);

    const std::optional<RevisionContextSearch>& contextSearch() const { return contextSearch_; }
    // Stores the search and redraws the decorated rows that the old or the new search marks;
    // rows not decorated yet pick it up when they are drawn.
    void setContextSearch(std::optional<RevisionContextSearch> search);
    // Adds matches to the current search, for a search that delivers them in parts.
    void addContextSearchMatches(const std::vector<krel::Sha>& matches);
    // The first row at or after `from` whose commit matches the context search; `from` itself
    // counts only with `includingStart`.
    std::optional<int64_t> nextContextSearchMatch(int64_t from, bool includingStart) const;

    // Set by the search tab, which calls reloadDecoratedRows() after changing it.
    std::optional<RevisionSearch> sidebarSearch;
    void reloadDecoratedRows();

    // Hands `done` the rows' revisions (ids and headers) once every header is there: at once
    // when all are loaded, else on the main thread after the missing ones are read off it. Not
    // called when the list is rebuilt meanwhile or the read fails (logged).
    void withRevisions(const std::vector<int64_t>& rows, std::function<void(std::vector<krel::RevisionPtr>)> done);

    // The merge that brought the branch of `row` in, or the newest commit of its first-parent
    // chain above it.
    std::optional<int64_t> mergeSideEndRow(int64_t row);

    static std::optional<int64_t> headerPageToPrefetch(int64_t row, int64_t page, int64_t rowCount,
                                                       const std::vector<DecoratedRevisionPtr>& decorated);

signals:
    // Rows whose content changed (header arrived, search changed), and a full reset.
    void rowsChanged(const std::vector<int64_t>& rows);
    void reset();

private:
    bool isPageDecorated(int64_t page) const;
    void decoratePage(int64_t page);
    DecoratedRevisionPtr decorate(int64_t row, RowWalk& walk);
    QList<DecoratedReference> makeDecoratedReferences(const QList<krel::ReferencePtr>& references, uint8_t lineId) const;
    void requestHeaders(int64_t page);
    void applyHeaders(int64_t page, const RevisionVisualGraphPtr& graph, const std::vector<int64_t>& rows,
                      const std::vector<krel::Sha>& shas, const krel::GitResult<std::vector<krel::RevisionHeader>>& headers);

    HeadersLoader loadHeaders_;
    krel::RepositoryStashesPtr stashes_;
    std::shared_ptr<const krel::RepositoryReferences> references_;
    krel::RepositoryWorktrees worktrees_;
    std::vector<std::shared_ptr<const krel::Remote>> remotes_;
    bool showStashesInRevisionList_ = true;
    krel::GitModulePtr gitModule_;
    std::weak_ptr<krel::JobQueue> jobQueue_;
    RevisionVisualGraphPtr visualGraph_;
    std::vector<DecoratedRevisionPtr> decoratedRevisions_;
    std::optional<RevisionContextSearch> contextSearch_;
    krel::LRUCache<krel::Sha, krel::RevisionHeader> headerCache_{headerCacheCapacity};
    std::vector<int64_t> activeRevisionHeaderPageRequests_;
    // The walk's state entering each page, as far down as any page was laid out.
    std::vector<RowWalk> pageStarts_;
};

} // namespace krel
