/*
 * Serves the rows of a revision list in pages of 200, laying a page out when one of its rows is
 * first read. After reload() has set the repository, the graph and the queue, ensureDecoration()
 * decorates pages on the spot and asks for their headers through a job; the job posts its result
 * back to the main thread, where applyHeaders() stores it and emits rowsChanged. The graph pointer
 * doubles as a version mark: results that were asked for under another graph are dropped.
 * Decorating depends on the lane state kept for page starts, so rows are walked strictly from top
 * to bottom.
 */
#include "RevisionList/RevisionsDataSource.h"

#include "RevisionList/RemoteIcon.h"

#include "Appearance/RemoteTypeIcon.h"
#include "Appearance/Theme.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Remotes/Remote.h"
#include "Jobs/JobQueue.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>

namespace krel {

namespace {

const QIcon& worktreeIcon()
{
    static const QIcon icon = Theme::image(QStringLiteral("WorktreeIcon"));
    return icon;
}

} // namespace

// Starts on the shared empty graph and references, so that visualGraph_ and references_ can be
// dereferenced before the first reload().
RevisionsDataSource::RevisionsDataSource(HeadersLoader loadHeaders)
    : loadHeaders_(std::move(loadHeaders))
    , stashes_(RevisionVisualGraph::empty()->stashes())
    , references_(std::shared_ptr<const RepositoryReferences>(), &RepositoryReferences::empty())
    , visualGraph_(RevisionVisualGraph::empty())
{
}

void RevisionsDataSource::reload(const RepositoryData& repositoryData, RevisionStoragePtr revisionStorage,
                                 GitModulePtr gitModule, std::weak_ptr<krel::JobQueue> jobQueue)
{
    stashes_ = repositoryData.stashes ? repositoryData.stashes : RevisionVisualGraph::empty()->stashes();
    // The aliasing constructor with an empty owner makes a pointer to the shared empty object that
    // neither counts nor deletes it.
    references_ = repositoryData.references
        ? repositoryData.references
        : std::shared_ptr<const RepositoryReferences>(std::shared_ptr<const RepositoryReferences>(),
                                                      &RepositoryReferences::empty());
    worktrees_ = repositoryData.worktrees;
    remotes_ = repositoryData.remotes;
    showStashesInRevisionList_ = repositoryData.showStashesInRevisionList;
    jobQueue_ = std::move(jobQueue);
    gitModule_ = std::move(gitModule);
    // The collapse settings are read here, so a change to them shows after the next reload. The
    // new object also gives the graph a new address, by which results of jobs begun earlier are
    // told apart.
    visualGraph_ = std::make_shared<const RevisionVisualGraph>(std::move(revisionStorage), *references_, stashes_,
                                                               showStashesInRevisionList_, collapseAllMode,
                                                               collapsedRevisions);
    activeRevisionHeaderPageRequests_.clear();
    decoratedRevisions_.clear();
    // Only reserves: the size stays 0 and grows as pages are decorated, which isPageDecorated()
    // relies on.
    decoratedRevisions_.reserve(size_t(visualGraph_->rowCount()));
    pageStarts_.clear();
    // The state entering page 0. decoratePage() continues from the last entry, so the list must
    // not be empty once rows can be decorated.
    pageStarts_.emplace_back(*references_);
    emit reset();
}

DecoratedRevisionPtr RevisionsDataSource::decorated(int64_t row)
{
    // Tested before the size comparison below, which a negative row would pass and then index far
    // out of range.
    if (row < 0)
        return nullptr;
    ensureDecoration(row);
    return row < int64_t(decoratedRevisions_.size()) ? decoratedRevisions_[size_t(row)] : nullptr;
}

// Picks one page to ask headers for: the row's own while the row has no header, otherwise the next
// page once the row lies in the lower half of its own. Row 450 belongs to page 450 / 200 = 2, rows
// 400 to 599. Without a git module or a live queue nothing is done, not even decoration.
void RevisionsDataSource::ensureDecoration(int64_t row)
{
    if (!gitModule_ || jobQueue_.expired())
        return;
    const int64_t rowCount = visualGraph_->rowCount();
    if (row < 0 || row >= rowCount)
        return;
    int64_t page = row / pageSize;
    if (isPageDecorated(page) && decoratedRevisions_[size_t(row)]->revisionHeader) {
        const auto next = headerPageToPrefetch(row, page, rowCount, decoratedRevisions_);
        if (!next)
            return;
        page = *next;
    }
    if (!isPageDecorated(page)) {
        // Pages just below the decorated ones are decorated on the way, as scrolling reads them
        // next anyway; a far jump (End) decorates its own page only.
        constexpr int64_t nearPages = 8;
        // With pages 0 and 1 decorated, `first` is 2: a read on page 5 is 3 pages off and
        // decorates 2 to 5, while one on page 50 decorates 50 alone. The search ends at `page` at
        // the latest, as that page is known to be undecorated.
        int64_t first = 0;
        while (isPageDecorated(first))
            ++first;
        for (int64_t next = page - first <= nearPages ? first : page; next <= page; ++next)
            if (!isPageDecorated(next))
                decoratePage(next);
    }
    // Pages decorated on the way get no header request here; theirs starts when one of their own
    // rows is read.
    requestHeaders(page);
}

// The first row stands for the whole page, because decoratePage() fills a page in one go. The size
// is compared first: the vector reaches only as far as the lowest page decorated, with nulls for
// pages jumped over.
bool RevisionsDataSource::isPageDecorated(int64_t page) const
{
    const auto start = size_t(page * pageSize);
    return start < decoratedRevisions_.size() && decoratedRevisions_[start];
}

std::optional<int64_t> RevisionsDataSource::headerPageToPrefetch(int64_t row, int64_t page, int64_t rowCount,
                                                                 const std::vector<DecoratedRevisionPtr>& decorated)
{
    const int64_t start = page * pageSize;
    const int64_t end = std::min((page + 1) * pageSize, rowCount);
    // For page 2 of a long list start is 400, end 600 and half 500: rows 400 to 499 ask for
    // nothing, and from row 500 on page 3 is considered.
    const int64_t half = start + (end - start) / 2;
    if (row < half || row >= end)
        return std::nullopt;
    if (rowCount / pageSize <= page)
        return std::nullopt;
    // The size test keeps the index in range; a null entry there is a page that a far jump passed
    // over.
    if (int64_t(decorated.size()) / pageSize > page + 1 && decorated[size_t((page + 1) * pageSize)]
        && decorated[size_t((page + 1) * pageSize)]->revisionHeader)
        return std::nullopt;
    return page + 1;
}

// pageStarts_[p] holds the walk's state before the first row of page p. Missing states are made up
// first, then the page is laid out from its own. With 3 states known and page 10 wanted, the loop
// walks rows 400 to 599 to get the state of page 3, and goes on until there are 11. All of it runs
// within the caller's read.
void RevisionsDataSource::decoratePage(int64_t page)
{
    const RevisionVisualGraph& graph = *visualGraph_;
    GraphInfo skipped;
    while (int64_t(pageStarts_.size()) <= page) {
        // A copy, since step() changes the walk and the stored state must go on describing the
        // start of its page.
        RowWalk walk = pageStarts_.back();
        const int64_t from = (int64_t(pageStarts_.size()) - 1) * pageSize;
        for (int64_t row = from; row < from + pageSize; ++row)
            walk.step(graph.sha(row), graph.graphParents(row), skipped);
        pageStarts_.push_back(std::move(walk));
    }
    RowWalk walk = pageStarts_[size_t(page)];
    const int64_t start = page * pageSize;
    const int64_t end = std::min(graph.rowCount(), start + pageSize);
    if (decoratedRevisions_.size() < size_t(end))
        decoratedRevisions_.resize(size_t(end));
    for (int64_t row = start; row < end; ++row)
        decoratedRevisions_[size_t(row)] = decorate(row, walk);
    // The walk now stands at the start of the next page. It is kept if that state is not known yet
    // and rows follow; laying out an earlier page again adds nothing.
    if (int64_t(pageStarts_.size()) == page + 1 && end < graph.rowCount())
        pageStarts_.push_back(std::move(walk));
}

// `walk` must stand exactly at `row`: step() moves it on, so calls have to follow the row order
// without gaps.
DecoratedRevisionPtr RevisionsDataSource::decorate(int64_t row, RowWalk& walk)
{
    const RevisionVisualGraph& graph = *visualGraph_;
    const RepositoryReferences& references = *references_;
    const Sha& sha = graph.sha(row);
    auto result = std::make_shared<DecoratedRevision>();
    result->row = row;
    result->revisionVisualGraph = visualGraph_;
    // Fills graphInfo as well as returning the marks, so it must come before the labels, which
    // take their lineId from it.
    const RowWalk::Marks marks = walk.step(sha, graph.graphParents(row), result->graphInfo);
    result->isHead = marks.isHead;
    result->isReachable = marks.isReachable;
    result->aheadBehind = marks.aheadBehind;

    QList<ReferencePtr> labels;
    const auto found = references.referencesBySha().constFind(sha);
    if (found != references.referencesBySha().constEnd()) {
        // Labels are dropped only when hiding is switched on and a filter exists. A reference
        // without a filter entry counts as None and keeps its label.
        const bool dropHidden = references.isHideEnabled() && !references.filter().isEmpty();
        for (quint32 index : *found) {
            const ReferencePtr& reference = references.items()[qsizetype(index)];
            if (dropHidden) {
                const auto state = references.filter().value(reference->fullReference(), ReferenceFilterState::None);
                if (state == ReferenceFilterState::Hide || state == ReferenceFilterState::InheritedHide)
                    continue;
            }
            labels.append(reference);
        }
    }
    result->references = makeDecoratedReferences(labels, result->graphInfo.lineId);
    return result;
}

QList<DecoratedReference> RevisionsDataSource::makeDecoratedReferences(const QList<ReferencePtr>& references,
                                                                       uint8_t lineId) const
{
    QList<DecoratedReference> result;
    result.reserve(references.size());
    for (const auto& reference : references) {
        // Kinds other than remote and local branches keep these values: no icon and no graph
        // column.
        DecoratedReference label{reference, QIcon(), std::nullopt};
        if (const auto* remoteBranch = dynamic_cast<const RemoteBranch*>(reference.get())) {
            label.graphColumn = lineId;
            label.icon = remoteIcon(remotes_, remoteBranch->remote());
        } else if (dynamic_cast<const LocalBranch*>(reference.get())) {
            label.graphColumn = lineId;
            // Worktrees are keyed by full reference name, so a local branch gets the icon when it
            // is checked out in one of those listed.
            if (!worktrees_.dict().isEmpty() && worktrees_.dict().contains(reference->fullReference()))
                label.icon = worktreeIcon();
        }
        result.append(std::move(label));
    }
    return result;
}

// The page must be decorated already, as cached headers are written straight into its rows. A page
// still on the pending list is left alone, so repeated reads while it loads do not queue more
// jobs.
void RevisionsDataSource::requestHeaders(int64_t page)
{
    if (std::find(activeRevisionHeaderPageRequests_.begin(), activeRevisionHeaderPageRequests_.end(), page)
        != activeRevisionHeaderPageRequests_.end())
        return;
    activeRevisionHeaderPageRequests_.push_back(page);
    const int64_t end = std::min(visualGraph_->rowCount(), (page + 1) * pageSize);
    std::vector<int64_t> rowsToLoad;
    std::vector<Sha> shasToLoad;
    std::vector<int64_t> cachedRows;
    for (int64_t row = page * pageSize; row < end; ++row) {
        const Sha& sha = visualGraph_->sha(row);
        if (auto header = headerCache_.value(sha)) {
            decoratedRevisions_[size_t(row)]->revisionHeader = std::move(*header);
            cachedRows.push_back(row);
        } else {
            rowsToLoad.push_back(row);
            shasToLoad.push_back(sha);
        }
    }
    // Emitted inside the caller's read. The page is on the pending list by now, so a slot that
    // reads these rows at once cannot start the same request again.
    if (!cachedRows.empty())
        emit rowsChanged(cachedRows);

    // The job runs even with nothing to load, so that the page leaves the pending list.
    auto job = std::make_shared<krel::Job>(
        QStringLiteral("Load revision headers"), uint8_t(0),
        [loader = loadHeaders_, gitModule = gitModule_, graph = visualGraph_, rows = std::move(rowsToLoad),
         shas = std::move(shasToLoad), page, self = QPointer<RevisionsDataSource>(this)](
            const std::shared_ptr<krel::JobMonitor>&) {
            // Works on captured copies and not on members, which belong to the main thread. With
            // every header cached the loader is not called.
            auto headers = shas.empty() ? krel::GitResult<std::vector<RevisionHeader>>(std::vector<RevisionHeader>{})
                                        : loader(*gitModule, shas);
            // A failure is logged and still posted back, as applyHeaders() has to take the page
            // off the pending list.
            if (!headers.ok())
                logError(QStringLiteral("ensureDecoration(_:) in UI/RevisionsDataSource: %1")
                             .arg(headers.error().description()));
            // The job may outlive the data source: `self` is read on the main thread only, where
            // the data source is destroyed.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, graph, rows, shas, page, headers = std::move(headers)] {
                    if (self)
                        self->applyHeaders(page, graph, rows, shas, headers);
                },
                Qt::QueuedConnection);
        });
    jobQueue_.lock()->schedule(job);
}

void RevisionsDataSource::applyHeaders(int64_t page, const RevisionVisualGraphPtr& graph,
                                       const std::vector<int64_t>& rows, const std::vector<Sha>& shas,
                                       const krel::GitResult<std::vector<RevisionHeader>>& headers)
{
    // A failed page leaves the pending list too, so that showing its rows again retries it.
    std::erase(activeRevisionHeaderPageRequests_, page);
    // The job's own reference keeps the old graph alive, so a new graph cannot reuse its address
    // and pass for it. An equal pointer also means that decoratedRevisions_ was not emptied since,
    // and the row indexes below hold.
    if (graph != visualGraph_ || !headers.ok())
        return;
    const auto& values = headers.value();
    // Headers are matched to rows by position, so the loader must keep the order of the ids. If
    // 200 are asked for and 198 come, the first 198 rows are filled.
    const size_t count = std::min({rows.size(), shas.size(), values.size()});
    for (size_t i = 0; i < count; ++i) {
        headerCache_.setValue(values[i], shas[i]);
        decoratedRevisions_[size_t(rows[i])]->revisionHeader = values[i];
    }
    if (count > 0)
        emit rowsChanged(std::vector<int64_t>(rows.begin(), rows.begin() + ptrdiff_t(count)));
}

// The rows are gathered while both searches are at hand, before the old one is overwritten. If the
// old one marks rows 3 and 7 and the new one 7 and 9, then 3, 7 and 9 are redrawn, row 7 once.
void RevisionsDataSource::setContextSearch(std::optional<RevisionContextSearch> search)
{
    std::vector<int64_t> rows;
    for (const auto& decorated : decoratedRevisions_) {
        if (!decorated)
            continue;
        const Sha& sha = visualGraph_->sha(decorated->row);
        if ((contextSearch_ && contextSearch_->matches.contains(sha)) || (search && search->matches.contains(sha)))
            rows.push_back(decorated->row);
    }
    contextSearch_ = std::move(search);
    if (!rows.empty())
        emit rowsChanged(rows);
}

void RevisionsDataSource::addContextSearchMatches(const std::vector<Sha>& matches)
{
    // Matches that arrive when no search is set are dropped.
    if (!contextSearch_ || matches.empty())
        return;
    const QSet<Sha> added(matches.begin(), matches.end());
    contextSearch_->matches.unite(added);
    std::vector<int64_t> rows;
    for (const auto& decorated : decoratedRevisions_) {
        if (decorated && added.contains(visualGraph_->sha(decorated->row)))
            rows.push_back(decorated->row);
    }
    if (!rows.empty())
        emit rowsChanged(rows);
}

// Looks downwards without wrapping round and reads ids alone, so it decorates nothing. From row 10
// without includingStart the first row tested is 11; a negative `from` begins at row 0, which then
// counts.
std::optional<int64_t> RevisionsDataSource::nextContextSearchMatch(int64_t from, bool includingStart) const
{
    if (!contextSearch_)
        return std::nullopt;
    const int64_t rowCount = visualGraph_->rowCount();
    for (int64_t row = std::max<int64_t>(from, 0); row < rowCount; ++row) {
        if (row == from && !includingStart)
            continue;
        if (contextSearch_->matches.contains(visualGraph_->sha(row)))
            return row;
    }
    return std::nullopt;
}

void RevisionsDataSource::reloadDecoratedRows()
{
    std::vector<int64_t> rows;
    for (const auto& decorated : decoratedRevisions_)
        if (decorated)
            rows.push_back(decorated->row);
    if (!rows.empty())
        emit rowsChanged(rows);
}

// Splits the rows into those whose header is at hand and those to be read, keeping the order of
// `rows`. A row that cannot be decorated ends the call without `done`.
void RevisionsDataSource::withRevisions(const std::vector<int64_t>& rows,
                                        std::function<void(std::vector<RevisionPtr>)> done)
{
    std::vector<Sha> shas;
    std::vector<std::optional<RevisionHeader>> headers;
    std::vector<Sha> missing;
    for (int64_t row : rows) {
        const DecoratedRevisionPtr decorated = this->decorated(row);
        if (!decorated)
            return;
        const Sha& sha = visualGraph_->sha(row);
        std::optional<RevisionHeader> header = decorated->revisionHeader;
        if (!header)
            header = headerCache_.value(sha);
        if (!header)
            missing.push_back(sha);
        shas.push_back(sha);
        headers.push_back(std::move(header));
    }
    // Merges both sources by order: a row without a header takes the next one from `read`. With
    // three rows and only the second missing, `read` holds one header and it goes to the second.
    // `read` must therefore have an entry for each missing id.
    const auto finish = [shas, headers, done = std::move(done)](const std::vector<RevisionHeader>& read) {
        std::vector<RevisionPtr> revisions;
        size_t next = 0;
        for (size_t i = 0; i < shas.size(); ++i)
            revisions.push_back(std::make_shared<const Revision>(shas[i], headers[i] ? *headers[i] : read[next++]));
        done(std::move(revisions));
    };
    if (missing.empty()) {
        finish({});
        return;
    }
    const auto queue = jobQueue_.lock();
    if (!queue || !gitModule_)
        return;
    auto job = std::make_shared<krel::Job>(
        QStringLiteral("Load revision headers"), uint8_t(0),
        [loader = loadHeaders_, gitModule = gitModule_, graph = visualGraph_, missing, finish,
         self = QPointer<RevisionsDataSource>(this)](const std::shared_ptr<krel::JobMonitor>&) {
            auto read = loader(*gitModule, missing);
            // A shorter answer would make `finish` index past the end of it. The headers read here
            // go to `done` alone; the rows get theirs from the page request that decorated()
            // started.
            if (!read.ok() || read.value().size() != missing.size()) {
                logError(QStringLiteral("withRevisions in UI/RevisionsDataSource: %1")
                             .arg(read.ok() ? QStringLiteral("headers missing") : read.error().description()));
                return;
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, graph, finish, headers = std::move(read.value())] {
                    if (self && self->visualGraph_ == graph)
                        finish(headers);
                },
                Qt::QueuedConnection);
        });
    queue->schedule(job);
}

// Climbs from `row` towards newer commits, gathering in `chain` those that continue it by first
// parent. A merge whose second parent is in the chain ends the search. If row 4 has row 5 as first
// parent and row 2 merges row 4, asking for 5 returns 2; without that merge it returns 4, and with
// no child at all nothing. `row` must be a valid row.
std::optional<int64_t> RevisionsDataSource::mergeSideEndRow(int64_t row)
{
    ensureDecoration(row);
    const RevisionVisualGraph& graph = *visualGraph_;
    const RevisionStorage& storage = *graph.revisionStorage();
    QSet<Sha> chain{graph.sha(row)};
    std::optional<int64_t> candidate;
    for (int64_t r = row - 1; r >= 0; --r) {
        if (graph.isStash(r))
            continue;
        const uint32_t index = graph.index(r);
        const int64_t count = storage.parentCount(index);
        // A root commit has no entry in the packed parents array, so parents[0] would not be its
        // own.
        if (count == 0)
            continue;
        // Parents of all commits lie in one array; parentsIndexes gives the place where this
        // commit's begin.
        const Sha* parents = storage.parents().data() + storage.parentsIndexes()[index];
        if (chain.contains(parents[0])) {
            chain.insert(graph.sha(r));
            candidate = r;
        } else if (count > 1 && chain.contains(parents[1])) {
            return r;
        }
    }
    return candidate;
}

} // namespace krel
