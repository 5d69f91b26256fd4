#pragma once

#include "Sidebar/Items/SidebarItem.h"

#include "Git/Refs/Reference.h"
#include "Git/Remotes/UpstreamStatus.h"

namespace krel {

// The detached HEAD as a row of the branch list.
class HeadReference : public Reference {
public:
    explicit HeadReference(const Sha& sha);
};

// A branch, tag or the detached HEAD.
class RefSidebarItem : public SidebarItem {
public:
    RefSidebarItem(QString title, ReferencePtr reference, std::optional<UpstreamStatus> upstreamStatus, QIcon image);
    // HEAD first, then master, main and develop (remote ones above local ones).
    int sortPriority() const override { return sortPriority_; }

    const ReferencePtr reference;
    std::optional<UpstreamStatus> upstreamStatus;

private:
    // Asked many times per rebuild; the reference never changes.
    int sortPriority_;
};

} // namespace krel
