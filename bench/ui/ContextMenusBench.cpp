// Opening the context menus of a repository tab on $BENCH_REPO (made with `bench/make-repo
// --commits 1000000 --branches 10000 --tags 10000`, then every branch copied to a remote branch,
// see bench/README.md): the current branch's sidebar menu, whose Tracking submenu lists every
// remote branch (listed only when that submenu opens: timed alone and with it), the first tag's
// sidebar menu, and the menu of the revision list's first row, which carries labels. Each iteration opens the menu as a right
// click does, repaints the window as a desktop does when the menu takes the keys, then closes and
// empties the menu; "longest stall" is the longest time the event loop went without a turn. On a
// repository of 100,000 tags on one commit (see bench/README.md) the same shows what a commit of
// that many labels costs. `git for-each-ref` over the same references is timed beside them.

#include "ui/BenchApplication.h"
#include "ui/BenchGit.h"
#include "ui/BenchTab.h"
#include "ui/GuiStallMeter.h"
#include "ContextMenus/ContextMenuInstaller.h"
#include "Git/Refs/RepositoryReferences.h"
#include "RevisionList/RevisionTableView.h"
#include "Sidebar/Items/RefSidebarItem.h"
#include "Sidebar/Outline/SidebarModel.h"
#include "Sidebar/Outline/SidebarOutlineView.h"
#include "Sidebar/SidebarController.h"

#include <QContextMenuEvent>
#include <QMenu>

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <cstdlib>

using namespace krel;

namespace {

// Lets what a shown tab or a selection starts (details, paints) end before the timing begins.
void settle()
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

krel::KrelWindowController* contextMenuTab(benchmark::State& state)
{
    static const std::unique_ptr<krel::KrelWindowController> tab = [] {
        const char* path = std::getenv("BENCH_REPO");
        krel::TabViews views;
        views.extend = krel::installContextMenus;
        auto made = path ? openLoadedTab(QString::fromLocal8Bit(path), std::move(views)) : nullptr;
        if (made) {
            made->resize(1200, 800);
            made->show();
            settle();
        }
        return made;
    }();
    if (!tab)
        state.SkipWithError("BENCH_REPO is not set or not a repository");
    return tab.get();
}

const krel::SidebarItem* rowOf(const krel::SidebarItem* item, const QString& fullReference)
{
    if (const auto* ref = dynamic_cast<const krel::RefSidebarItem*>(item); ref && ref->reference->fullReference() == fullReference)
        return item;
    if (const auto* folder = dynamic_cast<const krel::FolderSidebarItem*>(item)) {
        for (const auto& child : folder->children) {
            if (const krel::SidebarItem* found = rowOf(child.get(), fullReference))
                return found;
        }
    }
    return nullptr;
}

// Right-clicks `index` of `view`; the menu is filled as it opens, then, with `submenu`, that
// submenu opens too; then both are closed and emptied.
void openAndClose(QAbstractItemView* view, const QModelIndex& index, const QString& menuName,
                  const QString& submenu = {})
{
    view->scrollTo(index);
    const QPoint position = view->visualRect(index).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, view->viewport()->mapToGlobal(position));
    QCoreApplication::sendEvent(view->viewport(), &event);
    auto* menu = view->findChild<QMenu*>(menuName);
    view->window()->repaint();
    if (menu && !submenu.isEmpty()) {
        for (QAction* item : menu->actions()) {
            if (item->menu() && item->text() == submenu)
                emit item->menu()->aboutToShow();
        }
    }
    if (menu)
        menu->hide();
    QCoreApplication::processEvents();
}

void forEachRef(benchmark::State& state, const char* pattern)
{
    const char* path = std::getenv("BENCH_REPO");
    if (!path) {
        state.SkipWithError("BENCH_REPO is not set");
        return;
    }
    QStringList arguments{"for-each-ref", "--format=%(refname) %(objectname)"};
    if (*pattern)
        arguments << QString::fromUtf8(pattern);
    for (auto _ : state)
        runBenchGit(QString::fromLocal8Bit(path), arguments);
}
void BM_GitForEachRefRemotes(benchmark::State& state) { forEachRef(state, "refs/remotes"); }
BENCHMARK(BM_GitForEachRefRemotes)->Unit(benchmark::kMillisecond);
void BM_GitForEachRefAll(benchmark::State& state) { forEachRef(state, ""); }
BENCHMARK(BM_GitForEachRefAll)->Unit(benchmark::kMillisecond);

void BM_CurrentBranchSidebarMenu(benchmark::State& state, const char* submenu)
{
    krel::KrelWindowController* tab = contextMenuTab(state);
    if (!tab)
        return;
    krel::SidebarController* sidebar = tab->sidebar();
    const auto& references = *tab->repositoryController()->document()->repositoryData()->references;
    if (!references.activeBranch()) {
        state.SkipWithError("HEAD is detached");
        return;
    }
    const krel::SidebarItem* row = rowOf(&sidebar->group(krel::SidebarGroup::branches),
                                         references.activeBranch()->fullReference());
    const QModelIndex index = sidebar->model()->indexOf(row);
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        sidebar->outlineView()->expand(parent);
    sidebar->outlineView()->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    settle();
    state.counters["remote branches"] = double(references.remoteBranches().size());
    qint64 longestStall = 0;
    for (auto _ : state) {
        GuiStallMeter meter(longestStall);
        openAndClose(sidebar->outlineView(), index, QStringLiteral("SidebarContextMenu"), QString::fromUtf8(submenu));
    }
    state.counters["longest stall ms"] = double(longestStall);
}
BENCHMARK_CAPTURE(BM_CurrentBranchSidebarMenu, menu, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CurrentBranchSidebarMenu, with_tracking_submenu, "Tracking")->Unit(benchmark::kMillisecond);

// The sidebar menu of the first tag.
void BM_TagSidebarMenu(benchmark::State& state)
{
    krel::KrelWindowController* tab = contextMenuTab(state);
    if (!tab)
        return;
    krel::SidebarController* sidebar = tab->sidebar();
    const auto& references = *tab->repositoryController()->document()->repositoryData()->references;
    if (references.tags().isEmpty()) {
        state.SkipWithError("no tags");
        return;
    }
    const krel::SidebarItem* row = rowOf(&sidebar->group(krel::SidebarGroup::tags), references.tags().front()->fullReference());
    const QModelIndex index = sidebar->model()->indexOf(row);
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        sidebar->outlineView()->expand(parent);
    sidebar->outlineView()->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    settle();
    qint64 longestStall = 0;
    for (auto _ : state) {
        GuiStallMeter meter(longestStall);
        openAndClose(sidebar->outlineView(), index, QStringLiteral("SidebarContextMenu"));
    }
    state.counters["longest stall ms"] = double(longestStall);
}
BENCHMARK(BM_TagSidebarMenu)->Unit(benchmark::kMillisecond);

void BM_LabelledRowMenu(benchmark::State& state)
{
    krel::KrelWindowController* tab = contextMenuTab(state);
    if (!tab)
        return;
    RevisionTableView* table = tab->repositoryController()->tableView();
    const QModelIndex index = table->model()->index(0, 0);
    table->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    settle();
    qint64 longestStall = 0;
    for (auto _ : state) {
        GuiStallMeter meter(longestStall);
        openAndClose(table, index, QStringLiteral("RevisionListContextMenu"));
    }
    state.counters["longest stall ms"] = double(longestStall);
}
BENCHMARK(BM_LabelledRowMenu)->Unit(benchmark::kMillisecond);

} // namespace
