/*
 * Derives a worktree row's title and tool tip from its path and head.
 */
#include "Sidebar/Items/WorktreeSidebarItem.h"

#include "Sidebar/Items/SidebarImages.h"

namespace krel {

QString worktreeTitle(const Worktree& worktree)
{
    // Skipping empty parts makes "/src/app/" give "app"; "/" has no part left, so the whole path
    // is used.
    const QString name = worktree.path.section(u'/', -1, -1, QString::SectionSkipEmpty);
    return name.isEmpty() ? worktree.path : name;
}

QString worktreeToolTip(const Worktree& worktree)
{
    static const QString heads = QStringLiteral("refs/heads/");
    QString text = QStringLiteral("Worktree:\t") + worktreeTitle(worktree) + QStringLiteral("\nLocation:\t") + worktree.path;
    // A head of "refs/heads/feature/ui" shows as branch "feature/ui"; anything else counts as
    // detached and is cut to seven characters.
    if (worktree.headString.startsWith(heads))
        return text + QStringLiteral("\nBranch:\t") + worktree.headString.mid(heads.size());
    return text + QStringLiteral("\nHEAD:\t") + worktree.headString.left(7);
}

MainWorktreeSidebarItem::MainWorktreeSidebarItem(Worktree worktree, FolderSidebarItem* parent)
    : FolderSidebarItem(worktreeTitle(worktree), SidebarImages::worktree(), worktreeToolTip(worktree)),
      worktree(std::move(worktree))
{
    this->parent = parent;
}

// Title and tool tip are built from `worktree` before the member moves it away.
WorktreeSidebarItem::WorktreeSidebarItem(Worktree worktree, FolderSidebarItem* parent)
    : SidebarItem(worktreeTitle(worktree) + (worktree.isPrunable ? QStringLiteral(" (folder missing)") : QString()),
                  SidebarImages::worktree(), worktreeToolTip(worktree)),
      worktree(std::move(worktree))
{
    this->parent = parent;
}

} // namespace krel
