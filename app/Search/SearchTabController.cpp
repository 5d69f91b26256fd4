/*
 * Runs a history search from the sidebar and lists the matches while git is still finding them.
 * submit() reads the query from the widgets and search() drops the previous search, resets the
 * highlighting and schedules a job. Matches pass through matchCallback() into a shared
 * PendingMatches, and flush() brings them to the GUI thread, where addMatches() feeds the model,
 * the revision list's marks and the count. pendingMatches_ is also the identity of the current
 * search: queued work holds its own copy of the pointer and does nothing once the two differ.
 * Selecting result rows selects the matching commits in the repository's revision list.
 */
#include "Search/SearchTabController.h"

#include "Avatars/AuthorAvatars.h"
#include "Commands/MenuCommand.h"
#include "Git/Commands/Log/RevisionSearch.h"
#include "Git/Repository/GitModule.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionDetails/RevisionDetailsController.h"
#include "Search/ContextSearchController.h"
#include "RevisionList/RevisionTableView.h"
#include "RevisionList/RevisionsDataSource.h"
#include "Search/RecentSearchQueries.h"
#include "Search/SearchResultDelegate.h"
#include "Search/SearchResultsModel.h"
#include "Widgets/Menus/HeaderMenuItem.h"
#include "Widgets/Menus/SearchDropdownButton.h"
#include "Widgets/TextFields/FilterTextField.h"
#include "Widgets/TextFields/TextFieldWithFirstResponderEvent.h"
#include "Widgets/Views/InputEventHandlerTreeView.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <mutex>
#include <utility>

namespace krel {

using Type = RevisionSearchQuery::Type;
using Scope = RevisionSearchQuery::Scope;

namespace {

// The title serves both as the menu item and as the button's text. Plain char pointers let the
// table be constexpr; the callers convert them to QString.
struct TypeTexts {
    Type type;
    const char* title;
    const char* placeholder;
};

// In the order of the type menu.
constexpr TypeTexts typeTexts[] = {
    {Type::message, "Commit Message", "Commit message"},
    {Type::author, "Author", "Author or email"},
    {Type::diffPath, "Path", "Path (e.g. 'src/*.js')"},
    {Type::diffContent, "Diff Content", "Source code"},
};

// The reference points into the static table, so it stays valid after the call. A type without an
// entry gets the first one, the commit message texts.
const TypeTexts& textsOf(Type type)
{
    for (const TypeTexts& texts : typeTexts) {
        if (texts.type == type)
            return texts;
    }
    return typeTexts[0];
}

// The tabs line the texts of the recent queries up.
QString recentQueryLabel(Type type)
{
    // There is no default case, so a compiler can warn about a type added without a label; the
    // return below covers values outside the enum.
    switch (type) {
    case Type::message:
        return QStringLiteral("Message\t");
    case Type::author:
        return QStringLiteral("Author\t");
    case Type::diffContent:
        return QStringLiteral("Diff\t\t");
    case Type::diffPath:
        return QStringLiteral("Path\t\t");
    }
    return {};
}

// For these types search() indents the tree by 4, to set the file rows off from their commit; the
// others get no indentation.
bool listsFiles(Type type)
{
    return type == Type::diffContent || type == Type::diffPath;
}

} // namespace

// Matches that git reported and the GUI thread has not taken yet: one flush is posted for a
// whole burst instead of one event per commit.
struct SearchTabController::PendingMatches {
    // Guards both fields below: the search adds matches from its own thread while flush() takes
    // them in the GUI thread.
    std::mutex mutex;
    std::vector<RevisionWithFiles> matches;
    // True from the moment a flush is posted until that flush has taken the matches. While it is
    // true, further matches just join the vector.
    bool flushPosted = false;
};

// The delegate keeps the model and the avatars it is given here, so both must be created before
// it. Members are initialized in the order the header declares them, not in the order of this
// list, so moving them there matters.
SearchTabController::SearchTabController(RepositoryController* repositoryController,
                                         RevisionDetailsController* details, QWidget* parent)
    : QWidget(parent)
    , repositoryController_(repositoryController)
    , details_(details)
    , searchTextField_(new SearchTextField(this))
    , searchTypePopUpButton_(new QPushButton(this))
    , resultsLabel_(new QLabel(this))
    , searchProgress_(new QProgressBar(this))
    , cancelSearchButton_(new QPushButton(tr("Cancel"), this))
    , outlineView_(new InputEventHandlerTreeView(this))
    , model_(new SearchResultsModel(this))
    , avatars_(new AuthorAvatars(this))
    , delegate_(new SearchResultDelegate(*model_, *avatars_, this))
    , refreshSearchHighlighting_(highlightDelay, [this] {
        // The action runs after a delay, when the repository controller may already be gone; the
        // QPointer is then null.
        if (repositoryController_)
            repositoryController_->revisionsDataSource().reloadDecoratedRows();
    })
{
    setObjectName(QStringLiteral("searchTab"));
    searchTextField_->setObjectName(QStringLiteral("searchTextField"));
    searchTypePopUpButton_->setObjectName(QStringLiteral("searchTypePopUpButton"));
    searchTypePopUpButton_->setFlat(true);
    searchTypePopUpButton_->setMenu(new QMenu(searchTypePopUpButton_));
    resultsLabel_->setObjectName(QStringLiteral("resultsLabel"));
    // The sidebar is narrow: the count and why it stopped read whole on two lines.
    resultsLabel_->setWordWrap(true);
    outlineView_->setObjectName(QStringLiteral("searchResults"));
    outlineView_->setAccessibleName(tr("Search Results"));
    outlineView_->setModel(model_);
    outlineView_->setItemDelegate(delegate_);
    // A changed avatar alters no model data, so the viewport is repainted directly. qOverload
    // picks the update() without arguments.
    connect(avatars_, &AuthorAvatars::changed, outlineView_->viewport(), qOverload<>(&QWidget::update));
    outlineView_->setHeaderHidden(true);
    outlineView_->setUniformRowHeights(true);
    outlineView_->setRootIsDecorated(false);
    // This stops the user from folding a commit, but not expand(), which addMatches() calls to
    // show the files.
    outlineView_->setItemsExpandable(false);
    outlineView_->setAnimated(false);
    outlineView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The answer goes back through the pointer, so the handler has to run during the emission, as
    // it does with a direct connection within one thread.
    connect(outlineView_, &InputEventHandlerTreeView::keyPressed, this,
            [this](QKeyEvent* event, bool* taken) { *taken = handleKey(event); });

    auto* recentQueries = new QMenu(searchTextField_->dropdownButton());
    searchTextField_->dropdownButton()->setMenu(recentQueries);
    searchTextField_->dropdownButton()->setAccessibleName(tr("Recent Searches"));
    // The menu is filled anew whenever it opens, so queries added or cleared in between need no
    // update of their own.
    connect(recentQueries, &QMenu::aboutToShow, this, [this, recentQueries] { updateRecentQueriesMenu(recentQueries); });

    searchProgress_->setObjectName(QStringLiteral("searchProgress"));
    searchProgress_->setRange(0, 0);
    searchProgress_->setTextVisible(false);
    searchProgress_->setFixedSize(60, 8);
    cancelSearchButton_->setObjectName(QStringLiteral("cancelSearchButton"));
    connect(cancelSearchButton_, &QPushButton::clicked, this, &SearchTabController::cancelSearch);

    // The query gets the whole width of the narrow sidebar; the options sit below it.
    auto* options = new QHBoxLayout;
    options->setContentsMargins(0, 0, 0, 0);
    options->addWidget(searchTypePopUpButton_);
    options->addStretch();
    auto* status = new QHBoxLayout;
    status->setContentsMargins(0, 0, 0, 0);
    status->addWidget(resultsLabel_, 1);
    status->addWidget(searchProgress_);
    status->addWidget(cancelSearchButton_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->setSpacing(4);
    layout->addWidget(searchTextField_);
    layout->addLayout(options);
    layout->addLayout(status);
    layout->addWidget(outlineView_, 1);

    connect(searchTextField_, &FilterTextField::filterTextFieldDidSubmit, this, &SearchTabController::submit);
    // setModel() above created this selection model. Setting another model later would replace it,
    // and this connection would stay with the old one.
    connect(outlineView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SearchTabController::selectionChanged);

    searchTextField_->setPlaceholderString(QStringLiteral("Commit Message"));
    // These calls bring the widgets to their idle state: building the menu also sets the button's
    // text, and the last call hides the progress bar and Cancel.
    updateSearchTypeMenu();
    clearResults();
    setSearchInProgress(false);
}

// The job may outlive the tab. Cancelling its monitor asks it to stop, and the work it has already
// queued finds its QPointer null.
SearchTabController::~SearchTabController()
{
    if (activeSearchJob_)
        activeSearchJob_->monitor()->cancel();
}

RevisionSearchQuery SearchTabController::currentQuery() const
{
    return RevisionSearchQuery{revisionSearchType_, revisionSearchScope_, searchTextField_->textField()->text()};
}

void SearchTabController::submit()
{
    search(currentQuery());
    addRecentQuery(currentQuery());
    // With the focus on the results, the arrow keys walk through them and Return or Delete reach
    // handleKey().
    outlineView_->setFocus();
}

// Without an open module and its loaded data this returns before touching anything, so a running
// search and its results stay as they are.
void SearchTabController::search(const std::optional<RevisionSearchQuery>& query)
{
    if (!repositoryController_ || !repositoryController_->document()->gitModule() || !repositoryController_->document()->repositoryData())
        return;
    if (activeSearchJob_)
        activeSearchJob_->monitor()->cancel();
    // Dropping pendingMatches_ is what cuts off the old search: its flushes and its final report
    // may still be queued, and they now fail the comparison with this member.
    activeSearchJob_.reset();
    pendingMatches_.reset();
    clearResults();
    // A message search passes its text to the commit details; any other type, or no query, takes
    // the earlier text away.
    setCommitTabSearchString(details_, query && query->type == Type::message ? std::optional(query->searchString) : std::nullopt);

    RevisionsDataSource& source = repositoryController_->revisionsDataSource();
    // The old job's final report will be dropped, so the progress indicators must be switched off
    // here.
    if (!query || query->searchString.isEmpty()) {
        source.sidebarSearch.reset();
        source.reloadDecoratedRows();
        setSearchInProgress(false);
        return;
    }
    // The search starts with no matches, and addMatches() inserts their SHAs later. Reloading now
    // removes the marks of the previous search at once.
    source.sidebarSearch = RevisionSearch{*query, {}};
    source.reloadDecoratedRows();
    const std::shared_ptr<JobQueue>& queue = repositoryController_->document()->jobQueue();
    if (!queue)
        return;

    delegate_->highlightSubjects = query->type == Type::message;
    outlineView_->setIndentation(listsFiles(query->type) ? 4 : 0);
    const RepositoryDataPtr& data = repositoryController_->document()->repositoryData();
    // The job gets its own copy of the list, since it runs later and apart from the GUI thread.
    std::vector<Submodule> submodules = data->submodules ? data->submodules->items : std::vector<Submodule>();
    auto pending = std::make_shared<PendingMatches>();
    // Must be set before the job is built: matchCallback() captures this member, and with a null
    // pointer its callback would ignore the matches.
    pendingMatches_ = pending;
    auto job = std::make_shared<Job>(
        "Search " + query->searchString, uint8_t(0),
        [self = QPointer(this), query = *query, gitModule = repositoryController_->document()->gitModule(),
         submodules = std::move(submodules), pending,
         matches = matchCallback()](const std::shared_ptr<JobMonitor>& monitor) {
            // A job cancelled while it waited in the queue ends here, before it shows any
            // progress.
            if (monitor->isCanceled())
                return;
            // Work is posted to the application object because the tab may be destroyed while the
            // job runs. The tab is looked at only when the work arrives in the GUI thread.
            auto onMain = [self, pending](std::function<void(SearchTabController&)> work) {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [self, pending, work = std::move(work)] {
                        // If a search for "foo" is replaced by one for "bar", pendingMatches_
                        // points to the matches of "bar", and what "foo" still has queued does
                        // nothing.
                        if (self && self->pendingMatches_ == pending)
                            work(*self);
                    },
                    Qt::QueuedConnection);
            };
            onMain([](SearchTabController& tab) { tab.setSearchInProgress(true); });
            const auto result = git::log::search(*gitModule, submodules, query, matches, monitor);
            // Whoever cancelled the search has already set the label and the indicators, or has
            // started another search, so nothing is reported.
            if (monitor->isCanceled())
                return;
            if (!result.ok())
                logError(QStringLiteral("Search '%1' failed: %2").arg(query.searchString, result.error().description()));
            // Events for one receiver arrive in the order they were posted, so flushes posted
            // before this run first and the final count includes their matches.
            onMain([result](SearchTabController& tab) {
                tab.setSearchInProgress(false);
                if (result.ok())
                    tab.updateResultsLabel();
                else
                    tab.searchFailed(result.error());
                emit tab.searchFinished();
            });
        });
    // Both are set before the job is scheduled: cancelSearch() needs the job to reach its monitor,
    // and addMatches() stores the text with the rows.
    activeSearchJob_ = job;
    activeSearchString_ = query->searchString;
    queue->schedule(job);
}

// The callback belongs to the search that is current when this is called, not when a match
// arrives. The const_cast is needed because the method is const while flush() changes the tab.
std::function<void(RevisionWithFiles)> SearchTabController::matchCallback() const
{
    return [self = QPointer(const_cast<SearchTabController*>(this)), pending = pendingMatches_](RevisionWithFiles match) {
        if (!pending)
            return;
        std::lock_guard lock(pending->mutex);
        pending->matches.push_back(std::move(match));
        // exchange() returns the old value, so only the first match of a burst posts an event. If
        // 300 matches arrive before the GUI thread gets to it, one flush takes all 300.
        if (std::exchange(pending->flushPosted, true))
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, pending] {
                if (self)
                    self->flush(pending);
            },
            Qt::QueuedConnection);
    };
}

void SearchTabController::flush(const std::shared_ptr<PendingMatches>& pending)
{
    std::vector<RevisionWithFiles> matches;
    {
        // Taking the matches and clearing the flag under one lock loses nothing: a match that
        // comes later sees false and posts a new flush. The lock is released before the model is
        // changed, so the search does not wait for the view.
        std::lock_guard lock(pending->mutex);
        matches.swap(pending->matches);
        pending->flushPosted = false;
    }
    // A search that was replaced meanwhile adds nothing.
    if (pending == pendingMatches_)
        addMatches(std::move(matches));
}

void SearchTabController::addMatches(std::vector<RevisionWithFiles> matches)
{
    if (matches.empty() || !repositoryController_)
        return;
    RevisionsDataSource& source = repositoryController_->revisionsDataSource();
    // The SHAs are collected here because append() below takes the vector over.
    if (source.sidebarSearch) {
        for (const RevisionWithFiles& match : matches)
            source.sidebarSearch->matches.insert(match.revision()->sha());
    }
    // The marks are refreshed through the delayed action instead of reloading the revision list
    // directly for every batch.
    refreshSearchHighlighting_.scheduleIfIdle();

    // The new rows run from the old count to the new one: with 40 rows and 3 matches, rows 40 to
    // 42 are checked for files. A count of 0 also tells that this is the first batch, which sets
    // the current row.
    const int first = model_->revisionCount();
    model_->append(std::move(matches), activeSearchString_);
    for (int row = first; row < model_->revisionCount(); ++row) {
        const QModelIndex index = model_->index(row, 0);
        if (model_->hasFiles(index))
            outlineView_->expand(index);
    }
    // The keyboard goes on from the first result, not from before it.
    if (first == 0)
        outlineView_->selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::ClearAndSelect);
    updateResultsLabel();
}

// Rows found before the failure stay listed; only the label gives up the count.
void SearchTabController::searchFailed(const ResultError& error)
{
    resultsLabel_->setText(tr("Search failed"));
    if (repositoryController_)
        repositoryController_->document()->showError(error);
}

void SearchTabController::clearResults()
{
    resultsLabel_->clear();
    model_->clear();
    // The kept selection refers to rows that no longer exist, and selectionChanged() must not
    // restore it.
    acceptedSelection_ = {};
}

void SearchTabController::updateResultsLabel()
{
    const int count = model_->revisionCount();
    // git stops at the cap: more commits may match than the list holds.
    resultsLabel_->setText(count >= git::log::maxSearchResults
                               ? QStringLiteral("%1 results (the search stops at %1)").arg(count)
                               : QStringLiteral("%1 results").arg(count));
}

void SearchTabController::setSearchInProgress(bool inProgress)
{
    isSearchInProgress_ = inProgress;
    // An empty range spins; a hidden indicator stops too.
    searchTextField_->busyIndicator()->setVisible(inProgress);
    searchTextField_->busyIndicator()->setRange(0, inProgress ? 0 : 1);
    searchProgress_->setVisible(inProgress);
    searchProgress_->setRange(0, inProgress ? 0 : 1);
    cancelSearchButton_->setVisible(inProgress);
    // With rows already listed, the label keeps their count.
    if (inProgress && model_->revisionCount() == 0)
        resultsLabel_->setText(tr("Searching…"));
}

void SearchTabController::cancelSearch()
{
    // Until the job has reported that it started, there is no progress to end and this does
    // nothing.
    if (!activeSearchJob_ || !isSearchInProgress_)
        return;
    activeSearchJob_->monitor()->cancel();
    // Matches still on their way are dropped with the search's queued work.
    pendingMatches_.reset();
    // The job's own final report is dropped with pendingMatches_, so the indicators are reset here
    // and searchFinished is not emitted. The marks in the revision list stay, like the rows.
    setSearchInProgress(false);
    // What was found so far stays listed.
    resultsLabel_->setText(tr("%1 results (cancelled)").arg(model_->revisionCount()));
}

// Changes the type without searching again. The menu button's text is left to
// updateSearchTypeMenu(), which the callers run next.
void SearchTabController::setSearchType(Type type)
{
    revisionSearchType_ = type;
    searchTextField_->setPlaceholderString(QString::fromUtf8(textsOf(type).placeholder));
    searchTextField_->textField()->setFocus();
}

// Rebuilds the whole menu from the current type and scope, so it must run after either changes.
// The scope shows as a check mark, the type as the button's own text.
void SearchTabController::updateSearchTypeMenu()
{
    QMenu* menu = searchTypePopUpButton_->menu();
    menu->clear();
    QPointer<SearchTabController> self(this);
    for (const TypeTexts& texts : typeTexts) {
        addPlainItem(menu, QString::fromUtf8(texts.title), [self, type = texts.type] {
            if (!self)
                return;
            self->setSearchType(type);
            self->updateSearchTypeMenu();
        });
    }
    menu->addSeparator();
    addHeaderItem(menu, QStringLiteral("      Search"));
    for (const auto& [scope, title] : {std::pair{Scope::repository, "Repository"},
                                       std::pair{Scope::currentBranch, "Current Branch"}}) {
        QAction* item = addPlainItem(menu, QString::fromUtf8(title), [self, scope] {
            if (!self)
                return;
            self->revisionSearchScope_ = scope;
            self->updateSearchTypeMenu();
        });
        item->setCheckable(true);
        item->setChecked(scope == revisionSearchScope_);
    }
    searchTypePopUpButton_->setText(QString::fromUtf8(textsOf(revisionSearchType_).title));
}

void SearchTabController::updateRecentQueriesMenu(QMenu* menu)
{
    menu->clear();
    menu->addAction(QString())->setVisible(false);
    addHeaderItem(menu, QStringLiteral("   Recent Queries:"));
    // Without a module there is no stored list, and the menu shows just its header.
    if (!repositoryController_ || !repositoryController_->document()->gitModule())
        return;
    QPointer<SearchTabController> self(this);
    for (const RevisionSearchQuery& query : RecentSearchQueries::list(*repositoryController_->document()->gitModule())) {
        const QString title = recentQueryLabel(query.type) + u' ' + u'"' + query.searchString + u'"';
        // The handler holds a copy of the query, as it runs long after the loop variable is gone.
        addPlainItem(menu, title, [self, query] {
            if (self)
                self->restoreQuery(query);
        });
    }
    menu->addSeparator();
    addPlainItem(menu, QStringLiteral("Clear Recents"), [self] {
        if (!self)
            return;
        self->clearRecentQueries();
        self->searchTextField_->textField()->setFocus();
    });
}

// Puts all parts of the query into the members and the text field first, because submit() reads
// them back through currentQuery().
void SearchTabController::restoreQuery(const RevisionSearchQuery& query)
{
    revisionSearchScope_ = query.scope;
    setSearchType(query.type);
    updateSearchTypeMenu();
    searchTextField_->textField()->setText(query.searchString);
    submit();
}

void SearchTabController::addRecentQuery(const RevisionSearchQuery& query)
{
    if (repositoryController_ && repositoryController_->document()->gitModule())
        RecentSearchQueries::add(*repositoryController_->document()->gitModule(), query);
}

void SearchTabController::clearRecentQueries()
{
    if (repositoryController_ && repositoryController_->document()->gitModule())
        RecentSearchQueries::clear(*repositoryController_->document()->gitModule());
}

// Keeps a selection to either commit rows or file rows. A mixed one is replaced by the last
// accepted selection; an accepted one is remembered and passed on to the repository.
void SearchTabController::selectionChanged()
{
    if (restoringSelection_)
        return;
    QItemSelectionModel* selection = outlineView_->selectionModel();
    QModelIndexList rows = selection->selectedRows();
    const bool hasFiles = std::any_of(rows.begin(), rows.end(), [this](const QModelIndex& i) { return model_->isFile(i); });
    const bool hasRevisions = std::any_of(rows.begin(), rows.end(), [this](const QModelIndex& i) { return !model_->isFile(i); });
    if (hasFiles && hasRevisions) {
        // select() emits selectionChanged at once and would enter this method again; the flag
        // makes that inner call return.
        restoringSelection_ = true;
        selection->select(acceptedSelection_, QItemSelectionModel::ClearAndSelect);
        restoringSelection_ = false;
        return;
    }
    acceptedSelection_ = selection->selection();
    if (!repositoryController_)
        return;
    // Row order: by commit, then by file.
    const auto position = [this](const QModelIndex& index) {
        // Commit row 3 becomes (3, -1) and its first file (3, 0), so a commit would come before
        // its files and those before commit 4. Sorting is needed because selectedRows() promises
        // no row order.
        return model_->isFile(index) ? std::pair(index.parent().row(), index.row()) : std::pair(index.row(), -1);
    };
    std::sort(rows.begin(), rows.end(), [&](const QModelIndex& a, const QModelIndex& b) { return position(a) < position(b); });
    // The rows are all of one kind here, so the first one decides. Of several selected files, the
    // topmost is shown.
    if (!rows.isEmpty() && model_->isFile(rows.first())) {
        const QModelIndex first = rows.first();
        repositoryController_->selectRevision(model_->revision(first).revision()->sha(), model_->file(first)->path(), false);
        return;
    }
    QList<Sha> shas;
    for (const QModelIndex& index : rows)
        shas.append(model_->revision(index).revision()->sha());
    // An empty selection comes here too, with an empty list.
    repositoryController_->selectRevisions(shas, false);
}

// Returns whether the key was used up, which the view learns through the signal's pointer.
bool SearchTabController::handleKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // Removing rows changes the selection step by step. The flag keeps those interim states
        // from reaching the repository, and what is left selected afterwards becomes the accepted
        // selection.
        restoringSelection_ = true;
        model_->remove(outlineView_->selectionModel()->selectedRows());
        restoringSelection_ = false;
        acceptedSelection_ = outlineView_->selectionModel()->selection();
        updateResultsLabel();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (repositoryController_)
            repositoryController_->tableView()->setFocus();
        return true;
    default:
        return false;
    }
}

} // namespace krel
