/*
 * Supplies the sidebar's icons and its date text. One macro writes an accessor for each icon,
 * which asks the theme at its first call and returns the same object from then on.
 */
#include "Sidebar/Items/SidebarImages.h"

#include "Appearance/Theme.h"

#include <QDateTime>

namespace krel {

// The name argument is pasted into the static's initialiser, so Theme::shared() is first needed
// when an icon is asked for, not at program start. An icon once made is not looked up again.
#define KREL_SIDEBAR_IMAGE(function, name)                                                                             \
    const QIcon& SidebarImages::function()                                                                             \
    {                                                                                                                  \
        static const QIcon image = Theme::image(name);                                                 \
        return image;                                                                                                  \
    }

KREL_SIDEBAR_IMAGE(activeBranch, Theme::shared().resourceActiveBranch)
KREL_SIDEBAR_IMAGE(branch, Theme::shared().resourceBranch)
KREL_SIDEBAR_IMAGE(branchWarning, Theme::shared().resourceBranchWarning)
KREL_SIDEBAR_IMAGE(branchPale, Theme::shared().resourceBranchPale)
KREL_SIDEBAR_IMAGE(tag, Theme::shared().resourceTag)
KREL_SIDEBAR_IMAGE(repositoryFolder, Theme::shared().resourceRepositoryFolder)
KREL_SIDEBAR_IMAGE(revision, Theme::shared().resourceRevision)
KREL_SIDEBAR_IMAGE(stash, Theme::shared().resourceStash)
KREL_SIDEBAR_IMAGE(submodule, Theme::shared().resourceSubmodule)
KREL_SIDEBAR_IMAGE(worktree, QStringLiteral("WorktreeIcon"))

#undef KREL_SIDEBAR_IMAGE

QString SidebarImages::formatDate(const QDateTime& date)
{
    // The default locale is read at each call, so a changed default counts from the next one.
    const QLocale locale;
    return locale.toString(date.date(), QLocale::LongFormat) + u' ' + locale.toString(date.time(), QLocale::ShortFormat);
}

} // namespace krel
