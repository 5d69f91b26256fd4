#pragma once

#include "Sidebar/Items/SidebarItem.h"

#include "Git/Reference.h"
#include "Git/UpstreamStatus.h"

namespace krel {

// The detached HEAD as a row of the branch list.
class HeadReference : public Reference {
public:
    explicit HeadReference(const Sha& sha);
};

// A branch, tag or the detached HEAD.
class RefSidebarItem : public SidebarItem {
public:
    RefSidebarItem(QString title, ReferencePtr reference, std::optional<UpstreamStatus> upstreamStatus, QIcon image)
        : SidebarItem(std::move(title), std::move(image)), reference(std::move(reference)),
          upstreamStatus(upstreamStatus)
    {
    }
    // HEAD first, then master, main and develop (remote ones above local ones).
    int sortPriority() const override;

    const ReferencePtr reference;
    std::optional<UpstreamStatus> upstreamStatus;
};

} // namespace krel
