#pragma once

#include "Git/Diff/RevisionDiffTarget.h"
#include "Git/History/FullRevisionDetails.h"
#include "Git/Repository/GitModule.h"

#include <memory>

class QWidget;

namespace krel {

// One tab of the revision details pane: shows loaded details of a target.
class RevisionDetailsTabItem {
public:
    virtual ~RevisionDetailsTabItem() = default;
    virtual QWidget* tabView() = 0;
    // Where the keys go when the tab is chosen by its key: where its work goes on; null for its
    // first control.
    virtual QWidget* keysTarget() { return nullptr; }
    virtual void show(const GitModulePtr& gitModule, const FullRevisionDetailsPtr& fullRevisionDetails,
                      const std::shared_ptr<const RevisionDiffTarget>& target) = 0;
};

} // namespace krel
