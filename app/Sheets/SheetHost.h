#pragma once

#include "Git/Repository/GitModule.h"

#include <memory>

class QWidget;

namespace krel {

class JobQueue;
class ResultError;

// What a sheet needs of the tab it is shown on. The tab implements it, so that sheets reach
// their tab without knowing the window.
class SheetHost {
public:
    virtual ~SheetHost() = default;

    virtual const std::shared_ptr<JobQueue>& jobQueue() const = 0;
    // The shown repository; null unless the tab shows one.
    virtual const GitModulePtr& gitModule() const = 0;
    virtual void refreshContent(bool userRequested = false) = 0;
    virtual void showErrorSheet(const ResultError& error) = 0;
    // Where sheets and alerts are shown.
    virtual QWidget* sheetParent() = 0;

    // The nearest host among the parents of `widget`; null when there is none.
    static SheetHost* of(const QWidget* widget);
};

} // namespace krel
