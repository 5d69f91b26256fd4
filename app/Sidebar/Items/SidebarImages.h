#pragma once

#include <QIcon>
#include <QLocale>

namespace krel {

// The row images every sidebar row of a kind shares, each loaded once.
struct SidebarImages {
    static const QIcon& activeBranch();
    static const QIcon& branch();
    static const QIcon& branchWarning(); // the upstream is gone
    static const QIcon& branchPale();    // no upstream
    static const QIcon& tag();
    static const QIcon& repositoryFolder();
    static const QIcon& revision();
    static const QIcon& stash();
    static const QIcon& submodule();
    static const QIcon& worktree();
    // Long date, short time, in the user's locale.
    static QString formatDate(const QDateTime& date);
};

} // namespace krel
