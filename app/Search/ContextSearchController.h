#pragma once

#include "Search/ContextSearchRun.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace krel {

class ContextSearchBarView;

class Job;
class RepositoryController;
class RevisionDetailsController;

// Runs the searches the revision list's search bar asks for and steps through their matches:
// one search at a time, its matches marked in the list as its slices end, the count shown
// when it is done and the selection moved to the first match at or after the selected row.
class ContextSearchController : public QObject {
    Q_OBJECT
public:
    ContextSearchController(RepositoryController* repositoryController, RevisionDetailsController* details);

    // A search of `searchString`, or a reset without one.
    void refreshContextSearch(const std::optional<QString>& searchString);
    void selectPreviousContextSearchMatch();
    void selectNextContextSearchMatch(bool includingCurrent);

    const std::shared_ptr<Job>& activeSearchJob() const { return activeSearchJob_; }

    // How the rows are cut for the next search.
    ContextSearchRun::SliceSizes sliceSizes;

signals:
    // A search ended, found or failed; not a cancelled one, nor a reset.
    void searchFinished();

private:
    void apply(const QString& searchString, ContextSearchRun::Part part);
    void fail(const QString& searchString, const ResultError& error);
    void cancelActiveSearch();
    // The row the steps start from: the current row when it is selected, else the first
    // selected one; none without a selection.
    std::optional<int64_t> selectedRow() const;
    void selectRow(int64_t row);

    RepositoryController* repositoryController_;
    ContextSearchBarView* bar_;
    QPointer<RevisionDetailsController> details_;
    std::shared_ptr<Job> activeSearchJob_;
};

// The text the details pane's Commit tab highlights in the shown commit; none for no highlight.
void setCommitTabSearchString(RevisionDetailsController* details, const std::optional<QString>& searchString);

} // namespace krel
