#pragma once

#include "Git/Repository/GitModule.h"

#include <functional>
#include <memory>

class QString;
class QWidget;

namespace krel {

class CustomCommand;
class CustomCommandEnvironment;
struct ErrorRepairs;
class JobQueue;
class RepositoryTabs;
class RepositoryDocument;
class ResultError;
class RevisionDiffTarget;

// What a sheet, or other work below the window, needs of a tab. The tab implements it, so that
// they reach their tab without knowing the window.
class SheetHost {
public:
    virtual ~SheetHost() = default;

    virtual const std::shared_ptr<JobQueue>& jobQueue() const = 0;
    // The shown repository; null unless the tab shows one.
    virtual const GitModulePtr& gitModule() const = 0;
    // The shown repository's state; null unless the tab shows one.
    virtual RepositoryDocument* repositoryDocument() const = 0;
    // A repository the user just made here (a clone), already opened: shown in place of the
    // repository manager, else where any opened repository goes.
    virtual void showNewRepository(const QString& path, const GitModulePtr& opened) = 0;
    virtual void refreshContent(bool userRequested = false) = 0;
    virtual void showErrorSheet(const ResultError& error) = 0;
    // The error sheet, then `closed` once the user dismissed it; at once where none is shown.
    virtual void showErrorSheetThen(const ResultError& error, std::function<void()> closed)
    {
        showErrorSheet(error);
        closed();
    }
    // What the error sheets shown over the tab offer to mend; null for none.
    virtual const ErrorRepairs* errorRepairs() const { return nullptr; }
    // Where sheets and alerts are shown.
    virtual QWidget* sheetParent() = 0;
    // Where other repositories' tabs open and close; null for a tab that belongs to no window.
    virtual RepositoryTabs* repositoryTabs() const { return nullptr; }

    // What commands ask of the repository's view. A tab that shows no repository answers as if
    // its list were in front and has no commit view.
    virtual bool isCommitViewHidden() const = 0;
    virtual void showCommitView(bool focusCommitMessage) = 0;
    // Null until the commit view is first shown.
    virtual QWidget* commitView() const = 0;
    // Empties the commit view's message and unticks its amend box; nothing before it is shown.
    virtual void clearCommitEditor() {}
    // The details pane shows `target` as it shows the selected rows.
    virtual void showInDetails(std::shared_ptr<const RevisionDiffTarget> target) = 0;
    // What a chosen custom command's item runs; nothing on a tab that runs none.
    virtual void runCustomCommand(const std::shared_ptr<const CustomCommand>& /*command*/,
                                  const CustomCommandEnvironment& /*environment*/)
    {
    }

    // The nearest host among the parents of `widget`; null when there is none. A window put over
    // another tab's sheet (a prompt of a tab behind) belongs to the tab it was made for.
    static SheetHost* of(const QWidget* widget);
    // `window` belongs to `host`, a tab, wherever it is shown.
    static void madeFor(QWidget* window, QWidget* host);
};

} // namespace krel
