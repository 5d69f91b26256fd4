#pragma once

#include "Git/History/RevisionSearchQuery.h"
#include "Git/History/RevisionWithFiles.h"
#include "GitValues/ResultError.h"
#include "platform/DelayedAction.h"

#include <QItemSelection>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;

namespace krel {

class InputEventHandlerTreeView;
class SearchResultDelegate;
class SearchResultsModel;
class SearchTextField;

class AuthorAvatars;
class Job;
class RepositoryController;
class RevisionDetailsController;

// The sidebar's Search tab: searches the history by message, author, changed path or changed
// text, across the repository or on the current branch, lists the commits (and their files) as
// git finds them, marks them in the revision list, and keeps the repository's recent queries.
class SearchTabController : public QWidget {
    Q_OBJECT
public:
    static constexpr double highlightDelay = 0.2;

    SearchTabController(RepositoryController* repositoryController, RevisionDetailsController* details,
                        QWidget* parent = nullptr);
    ~SearchTabController() override;

    RevisionSearchQuery currentQuery() const;
    // Cancels the running search and clears its results; then searches, unless the text is
    // empty.
    void search(const std::optional<RevisionSearchQuery>& query);
    void addRecentQuery(const RevisionSearchQuery& query);
    void clearRecentQueries();
    void clearResults();
    void updateResultsLabel();
    void updateSearchTypeMenu();
    void updateRecentQueriesMenu(QMenu* menu);
    // Where the running search reports the commits it finds, from any thread; they reach the
    // results in bursts. Does nothing once another search replaced that one.
    std::function<void(RevisionWithFiles)> matchCallback() const;

    RepositoryController* repositoryController() const { return repositoryController_; }
    bool isSearchInProgress() const { return isSearchInProgress_; }
    RevisionSearchQuery::Type revisionSearchType() const { return revisionSearchType_; }
    RevisionSearchQuery::Scope revisionSearchScope() const { return revisionSearchScope_; }
    const std::shared_ptr<Job>& activeSearchJob() const { return activeSearchJob_; }

    SearchTextField* searchTextField() const { return searchTextField_; }
    QPushButton* searchTypePopUpButton() const { return searchTypePopUpButton_; }
    QLabel* resultsLabel() const { return resultsLabel_; }
    QPushButton* cancelSearchButton() const { return cancelSearchButton_; }
    InputEventHandlerTreeView* outlineView() const { return outlineView_; }
    SearchResultsModel* resultsModel() const { return model_; }

signals:
    // The running search ended (not when it was cancelled).
    void searchFinished();

private:
    struct PendingMatches;

    void setSearchInProgress(bool inProgress);
    void cancelSearch();
    void setSearchType(RevisionSearchQuery::Type type);
    void restoreQuery(const RevisionSearchQuery& query);
    void submit();
    void addMatches(std::vector<RevisionWithFiles> matches);
    void flush(const std::shared_ptr<PendingMatches>& pending);
    void searchFailed(const ResultError& error);
    void selectionChanged();
    bool handleKey(QKeyEvent* event);

    QPointer<RepositoryController> repositoryController_;
    QPointer<RevisionDetailsController> details_;
    bool isSearchInProgress_ = false;
    SearchTextField* searchTextField_;
    QPushButton* searchTypePopUpButton_;
    QLabel* resultsLabel_;
    QProgressBar* searchProgress_;
    QPushButton* cancelSearchButton_;
    InputEventHandlerTreeView* outlineView_;
    SearchResultsModel* model_;
    AuthorAvatars* avatars_;
    SearchResultDelegate* delegate_;
    DelayedAction<void> refreshSearchHighlighting_;
    std::shared_ptr<Job> activeSearchJob_;
    std::shared_ptr<PendingMatches> pendingMatches_;
    QString activeSearchString_;
    RevisionSearchQuery::Type revisionSearchType_ = RevisionSearchQuery::Type::message;
    RevisionSearchQuery::Scope revisionSearchScope_ = RevisionSearchQuery::Scope::repository;
    QItemSelection acceptedSelection_;
    bool restoringSelection_ = false;
};

} // namespace krel
