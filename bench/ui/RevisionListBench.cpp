// The revision list on a synthetic history of a million commits: building the visible rows,
// decorating and painting the first screen, painting one screen while scrolling, plain or
// with a context search, and selecting commits by id.

#include "ui/BenchApplication.h"
#include "RevisionList/RevisionTableView.h"
#include "Jobs/JobQueue.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace krel;

namespace {

Sha idOf(uint32_t n) { return Sha{n * 2654435761u, n, ~n, n ^ 0x5a5a5a5au, 1}; }

// Children before parents: a main line with a two-commit side branch merged every 50 commits.
RevisionStoragePtr syntheticHistory(uint32_t count)
{
    std::vector<Sha> shas;
    std::vector<Sha> parents;
    std::vector<int64_t> indexes;
    shas.reserve(count);
    indexes.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        shas.push_back(idOf(i));
        indexes.push_back(int64_t(parents.size()));
        if (i + 1 >= count)
            break;
        const bool merge = i % 50 == 0 && i + 3 < count;
        parents.push_back(idOf(merge ? i + 3 : (i % 50 == 2 ? i + 2 : i + 1)));
        if (merge)
            parents.push_back(idOf(i + 1));
    }
    return std::make_shared<const RevisionStorage>(std::move(shas), std::move(parents), std::move(indexes), true,
                                                   false);
}

const RevisionStoragePtr& millionCommits()
{
    static const RevisionStoragePtr storage = syntheticHistory(1'000'000);
    return storage;
}

krel::GitResult<std::vector<RevisionHeader>> fakeHeaders(const GitModule&, const std::vector<Sha>& shas)
{
    return std::vector<RevisionHeader>(shas.size(), RevisionHeader{{QStringLiteral("A U Thor"), {}}, {},
                                                                  QStringLiteral("Subject line"), false});
}

struct List {
    std::shared_ptr<krel::JobQueue> queue = krel::JobQueue::create();
    GitModulePtr module = std::make_shared<GitModule>(QStringLiteral("/nonexistent"), QStringLiteral("/nonexistent/.git"));
    RepositoryData data;
    RevisionsDataSource source{fakeHeaders};
    RevisionTableModel model{source};
    RevisionTableView view;
    QImage frame{1000, 800, QImage::Format_ARGB32_Premultiplied};

    List()
    {
        view.setRevisionModel(&model);
        view.resize(frame.size());
    }
    void open() { source.reload(data, millionCommits(), module, queue); }
    void paint()
    {
        QPainter painter(&frame);
        view.render(&painter);
    }
};

void BM_OpenToFirstPaintedPage(benchmark::State& state)
{
    benchApplication();
    millionCommits();
    for (auto _ : state) {
        List list;
        list.open();
        list.paint();
    }
}
BENCHMARK(BM_OpenToFirstPaintedPage)->Unit(benchmark::kMillisecond);

// One screen painted after each scroll step; with a context search every commit row's subject,
// author and short id are laid out with highlighted ranges instead of drawn as plain text.
void BM_PaintOneScreenWhileScrolling(benchmark::State& state, bool withContextSearch)
{
    benchApplication();
    List list;
    list.open();
    if (withContextSearch)
        list.source.setContextSearch(RevisionContextSearch{QStringLiteral("e"), {}});
    list.paint();
    int row = 0;
    for (auto _ : state) {
        row += 37;
        list.view.scrollTo(list.model.index(row, 0), QAbstractItemView::PositionAtTop);
        list.paint();
        // Let arrived header pages land, so that most screens have subjects and authors to draw.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows_decorated"] = double(list.source.decoratedRevisions().size());
}
BENCHMARK_CAPTURE(BM_PaintOneScreenWhileScrolling, plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintOneScreenWhileScrolling, with_context_search, true)->Unit(benchmark::kMillisecond);

// Bytes of the visible-row structures for each commit: the row items plus the decorated rows
// with their segments, over a fully decorated list.
void BM_VisibleRowMemoryPerCommit(benchmark::State& state)
{
    benchApplication();
    List list;
    for (auto _ : state) {
        list.open();
        for (int64_t row = 0; row < list.source.rowCount(); row += RevisionsDataSource::pageSize)
            list.source.ensureDecoration(row);
    }
    const auto& rows = list.source.decoratedRevisions();
    double bytes = double(list.source.visualGraph()->visibleItems().capacity() * sizeof(uint32_t));
    for (const auto& row : rows)
        bytes += double(sizeof(DecoratedRevision) + row->graphInfo.lines.capacity() * sizeof(GraphLine));
    state.counters["bytes_per_commit"] = bytes / double(rows.size());
}
BENCHMARK(BM_VisibleRowMemoryPerCommit)->Unit(benchmark::kMillisecond)->Iterations(1);

// Selecting 100 commits by id, spread over the whole list with the last near its end: finding
// their rows in one pass, selecting them and scrolling to the first.
void BM_SelectHundredRevisionsById(benchmark::State& state)
{
    benchApplication();
    List list;
    list.open();
    QList<Sha> ids;
    for (uint32_t i = 0; i < 100; ++i)
        ids.append(idOf(9'999 * (i + 1)));
    for (auto _ : state)
        list.view.selectRowsAndScroll(list.source.visualGraph()->rows(ids));
    state.counters["selected"] = double(list.view.selectedRowNumbers().size());
}
BENCHMARK(BM_SelectHundredRevisionsById)->Unit(benchmark::kMillisecond);

} // namespace
