/*
 * Runs the sidebar: lays out its two outlines and the search page, fills the branch outline from
 * the tab's data and turns clicks into commands. New data, a changed sort order and typing in the
 * filter all end in showRows, which swaps the rows inside a model reset and then puts expansion,
 * selection, current row and scrolling back. requestedRows_ numbers these changes so that a late
 * background build is dropped. Two flags mute handlers while code makes the change:
 * updateRepositoryDataInProgress_ stops saving the expansion,
 * outlineViewSelectionChangingInProgress_ stops jumps in the commit list.
 */
#include "Sidebar/SidebarController.h"

#include "Commands/CommandSupport.h"
#include "Jobs/OffInterface.h"
#include "Sidebar/BranchDragAndDrop.h"
#include "Sidebar/Items/RefSidebarItem.h"
#include "Sidebar/Items/StashSidebarItem.h"
#include "Sidebar/Items/SubmoduleSidebarItem.h"
#include "Sidebar/Items/WorktreeSidebarItem.h"
#include "Sidebar/Navigation/NavigationOutlineViewManager.h"
#include "Sidebar/Outline/SidebarCell.h"
#include "Sidebar/Outline/SidebarCellDelegate.h"
#include "Sidebar/Outline/SidebarModel.h"
#include "Sidebar/Outline/SidebarOutlineView.h"
#include "Sidebar/Outline/SidebarSelectionModel.h"

#include "Commands/Branch/TrackRemoteBranch.h"
#include "Commands/Checkout/CheckoutBranch.h"
#include "Commands/Checkout/CheckoutRevision.h"
#include "Commands/Reference/PinReference.h"
#include "Commands/Reference/UpdateReferenceFilter.h"
#include "Commands/Stash/ApplyStash.h"
#include "Commands/Submodule/OpenSubmodule.h"
#include "Commands/Worktree/OpenWorktree.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Refs/Tag.h"
#include "Git/Repository/RepositorySettings.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionList/Graph/RevisionVisualGraph.h"
#include "Widgets/Accessibility/AccessibleRoles.h"
#include "Widgets/TextFields/FilterTextField.h"
#include "Widgets/TextFields/TextFieldWithFirstResponderEvent.h"
#include "platform/UserDefaults.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QMimeData>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace krel {

namespace {

// The reference rows' fonts and tooltips, read from the tab's data as each row is drawn.
class ReferenceOutlineModel : public SidebarModel {
public:
    // Binds to the controller's own pointer and not to a copy of it, so after setRepositoryData
    // swaps the data the model reads the new one without being told.
    ReferenceOutlineModel(const RepositoryDataPtr& repositoryData, QObject* parent)
        : SidebarModel(parent), repositoryData_(repositoryData)
    {
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const SidebarItem* item = itemAt(index);
        if (!item)
            return {};
        switch (role) {
        case Qt::FontRole:
            // Group rows fall through to the base class, which has no answer for the font role, so
            // they keep the view's font and the delegate makes the header font from it.
            if (!dynamic_cast<const SidebarGroupItem*>(item))
                return SidebarCellDelegate::titleFont(SidebarCell::isEmphasised(*item));
            break;
        case Qt::ToolTipRole:
            if (const SidebarCell cell = SidebarCell::make(*item, repositoryData_.get()); cell.toolTip)
                return *cell.toolTip;
            break;
        default:
            break;
        }
        return SidebarModel::data(index, role);
    }

private:
    // The controller's, which outlives its child model.
    const RepositoryDataPtr& repositoryData_;
};

} // namespace

namespace {

// A row's place in the outline, for ordering rows top to bottom.
std::vector<int> treePosition(const QModelIndex& index)
{
    // Rows from the top level down: the third child of the first top-level row gives {0, 2}.
    // Compared element by element, {0} comes before {0, 2} and that before {1}, which is the order
    // on screen with parents ahead of their children.
    std::vector<int> position;
    for (QModelIndex at = index; at.isValid(); at = at.parent())
        position.insert(position.begin(), at.row());
    return position;
}

QList<ExpandedOutlineViewItem> expandedRecords(const QTreeView& view, const SidebarModel& model,
                                                     const std::vector<SidebarItem*>& items)
{
    // Only open folders are recorded. A closed one is skipped with all that is under it, so a
    // folder left open inside a closed one is forgotten.
    QList<ExpandedOutlineViewItem> records;
    for (SidebarItem* item : items) {
        auto* folder = dynamic_cast<FolderSidebarItem*>(item);
        if (!folder || !view.isExpanded(model.indexOf(folder)))
            continue;
        std::vector<SidebarItem*> children;
        for (const SidebarItemPtr& child : folder->children)
            children.push_back(child.get());
        records.push_back({folder->title, expandedRecords(view, model, children)});
    }
    return records;
}

void expandRecords(QTreeView& view, const SidebarModel& model, const std::vector<SidebarItem*>& items,
                   const QList<ExpandedOutlineViewItem>& records)
{
    // Rows are matched by title, since the item objects differ from one build to the next. A
    // record whose row is gone is skipped with its children; the others are opened from the
    // outside in.
    for (const ExpandedOutlineViewItem& record : records) {
        const auto found = std::find_if(items.begin(), items.end(), [&](const SidebarItem* item) { return item->title == record.title; });
        if (found == items.end())
            continue;
        view.expand(model.indexOf(*found));
        if (auto* folder = dynamic_cast<FolderSidebarItem*>(*found)) {
            std::vector<SidebarItem*> children;
            for (const SidebarItemPtr& child : folder->children)
                children.push_back(child.get());
            expandRecords(view, model, children, record.children);
        }
    }
}

// Where the keys were in the sidebar, so that they stay there when its rows are made again: on
// the same row, else on the one now in its place among its siblings (after a delete), else on
// its group.
struct CurrentRow {
    // From the top level down: each row's title and its place among its siblings.
    QList<QPair<QString, int>> path;

    // Has to run before the model reset, which takes the view's current index away. With no
    // current row the path is empty, and findIn then gives an invalid index.
    static CurrentRow of(const QTreeView& view)
    {
        CurrentRow row;
        for (QModelIndex index = view.currentIndex(); index.isValid(); index = index.parent())
            if (const SidebarItem* item = SidebarModel::itemAt(index))
                row.path.prepend({item->title, index.row()});
        return row;
    }

    // Follows the titles down until one is missing. If the last step was the row at place 3 and
    // three siblings are left, min(3, 2) picks the last of them; if none are left, the parent
    // found so far is the answer. Only titles lead further down, so a replacement row ends the
    // search.
    QModelIndex findIn(const QTreeView& view) const
    {
        const QAbstractItemModel& model = *view.model();
        QModelIndex found;
        for (const auto& [title, place] : path) {
            const int count = model.rowCount(found);
            QModelIndex child;
            for (int i = 0; i < count && !child.isValid(); ++i)
                if (const SidebarItem* item = SidebarModel::itemAt(model.index(i, 0, found)); item && item->title == title)
                    child = model.index(i, 0, found);
            if (!child.isValid())
                return count > 0 ? model.index(std::min(place, count - 1), 0, found) : found;
            found = child;
        }
        return found;
    }
};

} // namespace

// Builds the widgets first and connects to the document last. navigation_ must exist before
// setUpOutline's selection handler can run and before showNavigationTitle, both of which use it.
// Without a repository controller the sidebar is still built, with its groups but no data.
SidebarController::SidebarController(RepositoryController* repositoryController, QWidget* parent)
    : QWidget(parent), repositoryController_(repositoryController), navigationOutlineView_(new QTreeView(this)),
      branchesRadioButton_(new QToolButton(this)), searchRadioButton_(new QToolButton(this)),
      tabView_(new QStackedWidget(this)), searchTab_(new QWidget(tabView_)),
      filterTextField_(new FilterTextField(this)), outlineView_(new SidebarOutlineView(this)),
      model_(new ReferenceOutlineModel(repositoryData_, this)), dragAndDrop_(std::make_unique<BranchDragAndDrop>(*this))
{
    setObjectName(QStringLiteral("SidebarController"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    navigationOutlineView_->setObjectName(QStringLiteral("navigationOutlineView"));
    navigationOutlineView_->setAccessibleName(tr("Repository"));
    outlineView_->setAccessibleName(tr("Branches"));
    layout->addWidget(navigationOutlineView_);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(6, 0, 6, 0);
    auto* tabButtons = new QButtonGroup(this);
    // The button group is exclusive by default, so checking one of the two tabs unchecks the
    // other.
    for (auto [button, title] : {std::pair{branchesRadioButton_, "Branches"}, std::pair{searchRadioButton_, "Search"}}) {
        button->setText(QString::fromLatin1(title));
        button->setCheckable(true);
        button->setAutoRaise(true);
        accessibility::markAsTab(button);
        header->addWidget(button);
        tabButtons->addButton(button);
    }
    // Assistive tools toggle the buttons without clicking them.
    connect(searchRadioButton_, &QToolButton::toggled, this, &SidebarController::selectTab);
    header->addStretch();
    // Its menu's items are the repository commands', put in by whoever installs them.
    addButton_ = new QToolButton(this);
    addButton_->setObjectName(QStringLiteral("SidebarAddPopUpButton"));
    addButton_->setText(QStringLiteral("+"));
    accessibility::nameSignButton(addButton_, tr("Add"));
    addButton_->setAutoRaise(true);
    addButton_->setPopupMode(QToolButton::InstantPopup);
    header->addWidget(addButton_);
    layout->addLayout(header);
    auto* branchesTab = new QWidget(tabView_);
    auto* branchesLayout = new QVBoxLayout(branchesTab);
    branchesLayout->setContentsMargins(0, 0, 0, 0);
    branchesLayout->setSpacing(2);
    branchesLayout->addWidget(filterTextField_);
    branchesLayout->addWidget(outlineView_, 1);
    tabView_->addWidget(branchesTab);
    tabView_->addWidget(searchTab_);
    layout->addWidget(tabView_, 1);

    selectTab(false);
    navigation_ = new NavigationOutlineViewManager(repositoryController, navigationOutlineView_);
    connect(navigation_, &NavigationOutlineViewManager::itemChosen, this, &SidebarController::clearSelection);
    filterTextField_->setPlaceholderString(QStringLiteral("Filter"));
    connect(filterTextField_, &FilterTextField::filterTextFieldDidChange, this, &SidebarController::filterChanged);
    setUpOutline();
    createItems();

    // Only the three sort orders matter to the rows. Passing no previous data keeps a mere
    // reordering from moving the selection to the current branch.
    connect(&UserDefaults::standard(), &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key == PreferenceKey::localBranchSortOrder.key || key == PreferenceKey::remoteBranchSortOrder.key
            || key == PreferenceKey::tagSortOrder.key)
            rebuild(nullptr);
    });
    if (repositoryController) {
        connect(repositoryController->document(), &RepositoryDocument::repositoryDataUpdated, this,
                [this] { setRepositoryData(repositoryController_->document()->repositoryData()); });
        connect(repositoryController->document(), &RepositoryDocument::repositoryStatusUpdated, this,
                [this] { updateStatus(repositoryController_->document()->repositoryStatus().get()); });
        connect(repositoryController->document(), &RepositoryDocument::titleChanged, this,
                &SidebarController::showNavigationTitle);
        connect(repositoryController, &RepositoryController::contentViewShown, this, &SidebarController::showContentView);
        // A new tab names its repository before the sidebar is built.
        showNavigationTitle();
    }
}

// Members are destroyed before the base class deletes child objects, so the model and its view
// would for a while hold pointers to freed rows. Emptying the top level within a reset makes both
// let go first.
SidebarController::~SidebarController()
{
    // The rows go before the model that shows them.
    model_->beginReset();
    model_->topLevel.clear();
    model_->endReset();
}

SidebarGroupItem& SidebarController::group(SidebarGroup group) const
{
    // The group's value is its position in the rows, so the two orders have to match.
    return *groups_.rows[int(group)];
}

SidebarGroups SidebarController::groups() const
{
    return groups_.groups();
}

void SidebarController::setUpOutline()
{
    outlineView_->setObjectName(QStringLiteral("outlineView"));
    outlineView_->setItemDelegate(new SidebarCellDelegate(outlineView_));
    model_->dragTypes = {BranchDragAndDrop::localBranchType, BranchDragAndDrop::remoteBranchType};
    // Having a receiver here is also what makes rows draggable at all: SidebarModel::flags tests
    // whether this signal is connected.
    connect(model_, &SidebarModel::dragDataRequested, this,
            [this](const SidebarItem& item, QMimeData** data) { *data = dragAndDrop_->dragData(item); });
    connect(model_, &SidebarModel::dropCheckRequested, this,
            [this](const QMimeData* data, SidebarItem* target, int childIndex, bool* allowed) {
                *allowed = dragAndDrop_->validateDrop(data, target, childIndex);
            });
    connect(model_, &SidebarModel::dropRequested, this,
            [this](const QMimeData* data, SidebarItem* target, int childIndex, bool* taken) {
                *taken = dragAndDrop_->acceptDrop(data, target, childIndex);
            });
    outlineView_->setModel(model_);
    auto* selection = new SidebarSelectionModel(model_, this);
    connect(selection, &SidebarSelectionModel::selectionProposed, this,
            [this](const QModelIndexList& proposed, bool* allowed) { *allowed = allowsSelection(proposed); });
    // After setModel, which installs a selection model of its own and would replace this one.
    outlineView_->setSelectionModel(selection);
    // The sidebar has one selection over its two outlines, whoever selects the row.
    connect(selection, &QItemSelectionModel::selectionChanged, this, [this, selection] {
        // Tested because clearing the outline also emits this signal: when a navigation row is
        // chosen, clearSelection runs, and without the test it would take away the highlight of
        // the row just chosen.
        if (selection->hasSelection())
            navigation_->clearHighlight();
    });
    connect(outlineView_, &SidebarOutlineView::cellRequested, this, [this](const QModelIndex& index, SidebarCell* cell) {
        if (const SidebarItem* item = SidebarModel::itemAt(index))
            *cell = SidebarCell::make(*item, repositoryData_.get());
    });
    connect(outlineView_, &SidebarOutlineView::cellButtonClicked, this,
        [this](const QModelIndex& index, SidebarCell::Button button, Qt::KeyboardModifiers modifiers) {
            cellButtonClicked(index, int(button), modifiers);
        });
    // A click shows the row's commit and leaves the keys in the sidebar, where the arrows go on.
    // A click on a row that cannot be selected (a group's title) leaves the old selection, which
    // must not be shown again.
    connect(outlineView_, &InputEventHandlerTreeView::rowPressed, this, [this](const QModelIndex& index) {
        if (outlineView_->selectionModel()->isSelected(index))
            showSelectedReferences(false);
    });
    // The arrows walk the outline and leave the list alone; Return jumps as a click does.
    connect(outlineView_, &SidebarOutlineView::selectionActivated, this, [this] { showSelectedReferences(true); });
    connect(outlineView_, &InputEventHandlerTreeView::rowDoubleClicked, this, &SidebarController::rowDoubleClicked);
    connect(outlineView_, &QTreeView::expanded, this, &SidebarController::expansionChanged);
    connect(outlineView_, &QTreeView::collapsed, this, &SidebarController::expansionChanged);
}

// The pinned and worktrees groups are left out here; showRows adds them when they have something
// to show.
void SidebarController::createItems()
{
    for (SidebarGroup shown : {SidebarGroup::branches, SidebarGroup::remotes, SidebarGroup::tags, SidebarGroup::stashes,
                               SidebarGroup::submodules})
        items_.push_back(&group(shown));
    model_->beginReset();
    model_->topLevel = items_;
    model_->endReset();
}

QString SidebarController::filterText() const
{
    // Trimmed, so a filter of blanks alone counts as none in showRows and saveExpandedItems.
    return filterTextField_->textField()->text().trimmed();
}

// Changing the search button emits toggled, which calls this method again with the same value.
// That second call finds page and buttons already set and emits nothing, so it ends there.
void SidebarController::selectTab(bool search)
{
    tabView_->setCurrentIndex(search ? 1 : 0);
    branchesRadioButton_->setChecked(!search);
    searchRadioButton_->setChecked(search);
}

// The old data is held until the rebuild is done, because showRows compares its active branch with
// the new one. Null data leaves the old rows in place, as rebuild returns at once.
void SidebarController::setRepositoryData(RepositoryDataPtr data)
{
    RepositoryDataPtr previous = std::exchange(repositoryData_, std::move(data));
    showNavigationTitle();
    rebuild(previous ? previous : nullptr);
}

void SidebarController::showNavigationTitle()
{
    const RepositoryController* controller = repositoryController_;
    if (!controller || !controller->document()->gitModule())
        return;
    const RepositoryDocument& document = *controller->document();
    navigation_->updateRepositoryTitle(document.parentRepositoryName(), document.repositoryName(),
                                       controller->document()->gitModule()->path());
}

// Builds on the calling thread, inside the reset that showRows opens, because the builder writes
// straight into the groups on show. Typing takes the background way through filterChanged.
void SidebarController::rebuild(const RepositoryDataPtr& previous)
{
    if (!repositoryData_)
        return;
    showRows(previous, [this] {
        builder_.build(*repositoryData_, filterText(), SidebarItemBuilder::Orders::current(), groups());
    });
}

void SidebarController::filterChanged()
{
    if (!repositoryData_)
        return;
    // A hundred thousand tags take longer to filter and order than a frame lasts.
    const int build = ++*requestedRows_;
    auto built = std::make_shared<SidebarGroupRows>();
    // Data, filter text and orders are captured by value, since the sidebar may move on while the
    // worker runs. The rows go into a separate SidebarGroupRows and not into those on show; the
    // controller pointer is used only in the function posted back to the interface.
    filterBuilds_.start([controller = this, context = QPointer<QObject>(this), builder = filterBuilder_, requested = requestedRows_,
                         build, data = repositoryData_, filter = filterText(),
                         orders = SidebarItemBuilder::Orders::current(), built]() mutable {
        // A build overtaken while it waited is not started. If the counter stood at 4, typing "f"
        // takes 5 and "fe" takes 6; the task for 5 then reads 6 and skips the work.
        if (*requested == build)
            builder->build(*data, filter, orders, built->groups());
        postToInterface(context, [controller, build, built = std::move(built)]() mutable {
            // Asked again on the interface side, because a newer request may have come while the
            // rows were being built. The swap leaves the old rows in `built`, and no previous data
            // is passed, so filtering does not select the current branch.
            if (*controller->requestedRows_ == build)
                controller->showRows(nullptr, [&] { built->swapRows(controller->groups_); });
            // What is left, the old rows or the unwanted ones, can be many: freed on a worker.
            WorkerPool::shared().start([unused = std::move(built)] {});
        });
    });
}

// Needs loaded data, which both callers check first. `fillGroups` puts the new rows into groups_
// and runs between beginReset and endReset, since it replaces items that the view's indexes point
// to. Scroll position and current row are read before the reset, which loses them, and put back
// after the expansion, which decides what rows there are to scroll over.
void SidebarController::showRows(const RepositoryDataPtr& previous, const std::function<void()>& fillGroups)
{
    // A build still running makes rows older than these.
    shownRows_ = ++*requestedRows_;
    const int scroll = outlineView_->verticalScrollBar()->value();
    const CurrentRow current = CurrentRow::of(*outlineView_);
    // Held to the end of the method, so that rows opened here by code are not saved as the user's
    // choice.
    updateRepositoryDataInProgress_ = true;
    const QString filter = filterText();
    model_->beginReset();
    fillGroups();
    SidebarGroupItem* pinned = &group(SidebarGroup::pinned);
    SidebarGroupItem* worktrees = &group(SidebarGroup::worktrees);
    // Taken out and put in again, so the group is first, is there once, and is gone when nothing
    // is pinned.
    std::erase(items_, pinned);
    if (!pinned->children.empty())
        items_.insert(items_.begin(), pinned);
    // The worktrees group goes to the end while there are worktrees, and the search keeps it from
    // being added twice.
    const bool hasWorktrees = !repositoryData_->worktrees.items().empty();
    if (hasWorktrees && std::find(items_.begin(), items_.end(), worktrees) == items_.end())
        items_.push_back(worktrees);
    else if (!hasWorktrees)
        std::erase(items_, worktrees);
    model_->topLevel = items_;
    model_->endReset();
    // New rows start unmarked, and a status read before this data will not come again.
    markSubmodules(repositoryController_ ? repositoryController_->document()->repositoryStatus().get() : nullptr);
    if (!filter.isEmpty())
        outlineView_->expandAll();
    else
        restoreExpandedItems();
    // Only new data brings `previous`; a changed filter or sort order does not. Going from no
    // active branch to one, or back, counts as a change, while none before and none now does not.
    if (previous && repositoryData_->references) {
        const auto& before = previous->references ? previous->references->activeBranch() : nullptr;
        const auto& now = repositoryData_->references->activeBranch();
        // Beside the commit view the selection stays on Local Changes, which is what is shown:
        // a commit or an amend there moves the branch, not the view.
        const bool commitViewShown = repositoryController_ && !repositoryController_->isCommitViewHidden();
        if (!commitViewShown && (bool(before) != bool(now) || (before && now && !(*before == *now))))
            selectCurrentBranch();
    }
    // Only if selecting the current branch has not already set a row. NoUpdate moves the keys
    // there without selecting it, so the commit list is left alone.
    if (!outlineView_->currentIndex().isValid())
        outlineView_->selectionModel()->setCurrentIndex(current.findIn(*outlineView_), QItemSelectionModel::NoUpdate);
    updateRepositoryDataInProgress_ = false;
    // The scroll bar's range depends on the open rows, so an earlier call could cut the value
    // short.
    outlineView_->verticalScrollBar()->setValue(scroll);
    outlineView_->updateHover();
}

// A null status is passed on as well and clears the marks of all submodules.
void SidebarController::updateStatus(const RepositoryStatus* status)
{
    navigation_->updateStatus(status);
    markSubmodules(status);
}

void SidebarController::markSubmodules(const RepositoryStatus* status)
{
    // A submodule with a staged entry and one of new files alone has changes beyond those files.
    QHash<QString, SubmoduleSidebarItem::Changes> changes;
    if (status) {
        for (const ChangedFile& file : status->changedFiles) {
            if (!file.isSubmodule())
                continue;
            const auto kind = file.hasOnlyUntrackedContent() ? SubmoduleSidebarItem::Changes::onlyUntracked
                                                             : SubmoduleSidebarItem::Changes::modified;
            auto& known = changes[file.path()];
            // The stronger mark wins in either order: new files and then a modified entry ends as
            // modified, and modified stays when an entry of new files follows.
            if (known != SubmoduleSidebarItem::Changes::modified)
                known = kind;
        }
    }
    updateSubmodules(group(SidebarGroup::submodules), changes);
}

// Walks the folders and sets the mark of each submodule by its path. A path not in `changes` gets
// the default value, which is how the mark of a submodule that has become unchanged goes away. The
// view is told only where setChanges returns true.
void SidebarController::updateSubmodules(FolderSidebarItem& folder,
                                         const QHash<QString, SubmoduleSidebarItem::Changes>& changes)
{
    for (const SidebarItemPtr& child : folder.children) {
        if (auto* subfolder = dynamic_cast<FolderSidebarItem*>(child.get()))
            updateSubmodules(*subfolder, changes);
        else if (auto* submodule = dynamic_cast<SubmoduleSidebarItem*>(child.get());
                 submodule && submodule->setChanges(changes.value(submodule->submodule.path)))
            model_->rowChanged(submodule);
    }
}

// Several rows may be selected together only if all are references, all stashes or all submodules.
// A branch with a tag gives refs 2 of 2 and is allowed; a branch with a stash gives refs 1 and
// stashes 1 of 2 and is refused. Rows of another kind, such as worktrees, can be selected only
// singly, and an empty proposal is allowed.
bool SidebarController::allowsSelection(const QModelIndexList& proposed) const
{
    int refs = 0, stashes = 0, submodules = 0;
    QSet<const SidebarItem*> items;
    for (const QModelIndex& index : proposed) {
        const SidebarItem* item = SidebarModel::itemAt(index);
        // An item that comes up twice counts once, or the counts would not compare.
        if (!item || items.contains(item))
            continue;
        items.insert(item);
        const auto* folder = dynamic_cast<const FolderSidebarItem*>(item);
        // Refused even alone: a group's title, and a folder that holds rows.
        if (dynamic_cast<const SidebarGroupItem*>(item) || (folder && !folder->children.empty()))
            return false;
        refs += dynamic_cast<const RefSidebarItem*>(item) != nullptr;
        stashes += dynamic_cast<const StashSidebarItem*>(item) != nullptr;
        submodules += dynamic_cast<const SubmoduleSidebarItem*>(item) != nullptr;
    }
    const int count = int(items.size());
    return count <= 1 || refs == count || stashes == count || submodules == count;
}

QList<SidebarItem*> SidebarController::selectedItems() const
{
    QModelIndexList indexes = outlineView_->selectionModel()->selectedIndexes();
    // The selection model lists rows in the order they were selected, so each is paired with its
    // place in the tree and sorted by it. Callers can rely on the first item being the topmost.
    std::vector<std::pair<std::vector<int>, SidebarItem*>> ordered;
    for (const QModelIndex& index : indexes) {
        if (SidebarItem* item = SidebarModel::itemAt(index))
            ordered.emplace_back(treePosition(index), item);
    }
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<SidebarItem*> items;
    for (const auto& [position, item] : ordered)
        items.append(item);
    return items;
}

// Shows the selected rows' commits in the list; `focusList` is handed on to say whether the keys
// go there too. Does nothing while selectRow or clearSelection is at work, so a selection made by
// code does not move the list.
void SidebarController::showSelectedReferences(bool focusList)
{
    RepositoryController* controller = repositoryController_;
    if (outlineViewSelectionChangingInProgress_ || !controller)
        return;
    const QList<SidebarItem*> items = selectedItems();
    if (items.isEmpty())
        return;
    QList<Sha> shas;
    for (const SidebarItem* item : items) {
        if (const auto* ref = dynamic_cast<const RefSidebarItem*>(item))
            shas.append(ref->reference->sha());
    }
    // Equal sizes mean that each selected row is a reference. Of several stashes only the topmost
    // is shown, and for submodules and worktrees the list stays as it is.
    if (shas.size() == items.size()) {
        controller->showRevisionList(focusList);
        controller->selectRevisions(shas, focusList);
    } else if (const auto* stash = dynamic_cast<const StashSidebarItem*>(items.first())) {
        controller->showRevisionList(focusList);
        controller->selectRevision(stash->stash->sha(), std::nullopt, focusList);
    }
}

// Picks the command by the row's type, and for a reference by the kind of reference, because the
// commands take different pointer types. Folders and groups match no case, so a double click on
// them does nothing here.
void SidebarController::rowDoubleClicked(const QModelIndex& index)
{
    RepositoryController* controller = repositoryController_;
    const SidebarItem* item = SidebarModel::itemAt(index);
    if (!controller || !item)
        return;
    if (const auto* ref = dynamic_cast<const RefSidebarItem*>(item)) {
        const ReferencePtr& reference = ref->reference;
        if (const auto local = std::dynamic_pointer_cast<const LocalBranch>(reference)) {
            CheckoutBranch::execute(CommandSupport::hostOf(controller), local);
        } else if (const auto remote = std::dynamic_pointer_cast<const RemoteBranch>(reference)) {
            TrackRemoteBranch::execute(CommandSupport::hostOf(controller), remote);
        } else if (const auto tag = std::dynamic_pointer_cast<const Tag>(reference)) {
            CheckoutRevision::execute(CommandSupport::hostOf(controller), tag);
        }
    } else if (const auto* stash = dynamic_cast<const StashSidebarItem*>(item)) {
        ApplyStash::execute(CommandSupport::hostOf(controller), stash->stash, false);
    } else if (const auto* worktree = dynamic_cast<const WorktreeSidebarItem*>(item)) {
        OpenWorktree::execute(CommandSupport::hostOf(controller), {worktree->worktree});
    } else if (const auto* main = dynamic_cast<const MainWorktreeSidebarItem*>(item)) {
        OpenWorktree::execute(CommandSupport::hostOf(controller), {main->worktree});
    } else if (const auto* submodule = dynamic_cast<const SubmoduleSidebarItem*>(item)) {
        OpenSubmodule::execute(CommandSupport::hostOf(controller), {submodule->submodule});
    }
}

// The cell is made again from the data held now, so on and off are judged by the present state and
// not by what was last drawn. Rows without a full reference have nothing to act on.
void SidebarController::cellButtonClicked(const QModelIndex& index, int button, Qt::KeyboardModifiers modifiers)
{
    RepositoryController* controller = repositoryController_;
    const SidebarItem* item = SidebarModel::itemAt(index);
    if (!controller || !item)
        return;
    const SidebarCell cell = SidebarCell::make(*item, repositoryData_.get());
    if (!cell.fullReference)
        return;
    switch (SidebarCell::Button(button)) {
    case SidebarCell::Button::pin:
        PinReference::execute(CommandSupport::hostOf(controller), *cell.fullReference);
        break;
    // The button switches itself off when on. Filter and hide share one state command: pressing
    // hide on a filtered row sends Hide, since only hideOn is looked at there, and pressing it
    // again once hidden sends None.
    case SidebarCell::Button::filter:
        UpdateReferenceFilter::execute(CommandSupport::hostOf(controller), cell.filterOn ? ReferenceFilterState::None : ReferenceFilterState::Filter,
                                                *cell.fullReference, modifiers.testFlag(Qt::ControlModifier));
        break;
    case SidebarCell::Button::hide:
        UpdateReferenceFilter::execute(CommandSupport::hostOf(controller), cell.hideOn ? ReferenceFilterState::None : ReferenceFilterState::Hide,
                                                *cell.fullReference, modifiers.testFlag(Qt::ControlModifier));
        break;
    }
}

// Selects one row for code, not for the user: the flag keeps showSelectedReferences quiet
// meanwhile. A null item or one the model does not show has no valid index, and the selection then
// stays as it was.
void SidebarController::selectRow(const SidebarItem* item)
{
    outlineViewSelectionChangingInProgress_ = true;
    const QModelIndex index = model_->indexOf(item);
    if (index.isValid()) {
        outlineView_->scrollTo(index);
        outlineView_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
        // NoUpdate, because the line before has already set the selection.
        outlineView_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    outlineViewSelectionChangingInProgress_ = false;
}

void SidebarController::showContentView(bool allCommits)
{
    // The list then shows the selected references, which keep the selection.
    if (allCommits && outlineView_->selectionModel()->hasSelection())
        return;
    // The outline lets go of its rows before the navigation marks its own, so the two never show a
    // choice side by side.
    clearSelection();
    navigation_->selectItem(allCommits);
}

void SidebarController::clearSelection()
{
    outlineViewSelectionChangingInProgress_ = true;
    // Leaves the current index, so the arrows go on from the same row. A plain clear is also not
    // put to allowsSelection.
    outlineView_->selectionModel()->clearSelection();
    outlineViewSelectionChangingInProgress_ = false;
}

// Opens the branches group, then walks down by the parts of the branch name: for
// "feature/ui/login" it opens "feature" and "ui" and selects "login". If the walk reaches no
// reference row, or there is no active branch, the selection stays as it was.
void SidebarController::selectCurrentBranch()
{
    FolderSidebarItem* folder = &group(SidebarGroup::branches);
    outlineView_->expand(model_->indexOf(folder));
    const std::shared_ptr<const LocalBranch> branch =
        repositoryData_ && repositoryData_->references ? repositoryData_->references->activeBranch() : nullptr;
    if (!branch)
        return;
    const QStringList components = branch->name().split(u'/');
    // Captures `folder` by reference, so each call looks in the folder the loop has reached.
    const auto findChild = [&](const QString& title, Qt::CaseSensitivity cs) -> SidebarItem* {
        for (const SidebarItemPtr& child : folder->children) {
            if (child->title.compare(title, cs) == 0
                && (dynamic_cast<FolderSidebarItem*>(child.get()) || dynamic_cast<RefSidebarItem*>(child.get())))
                return child.get();
        }
        return nullptr;
    };
    for (const QString& component : components) {
        // The exact title first: "Feature" and "feature" may both be there.
        SidebarItem* child = findChild(component, Qt::CaseSensitive);
        if (!child)
            child = findChild(component, Qt::CaseInsensitive);
        // The cast of a null child gives null, so a part without a row takes neither branch.
        if (auto* subfolder = dynamic_cast<FolderSidebarItem*>(child)) {
            outlineView_->expand(model_->indexOf(subfolder));
            folder = subfolder;
        } else if (child) {
            selectRow(child);
            return;
        }
    }
}

// Rows opened by showRows come through here too and are not worth saving; only changes made
// outside it are.
void SidebarController::expansionChanged()
{
    if (!updateRepositoryDataInProgress_)
        saveExpandedItems();
}

void SidebarController::saveExpandedItems()
{
    const RepositoryController* controller = repositoryController_;
    // Under a filter all rows are opened to show the matches, and saving that would overwrite the
    // user's own expansion.
    if (!filterText().isEmpty() || !controller || !controller->document()->gitModule())
        return;
    GitModule& module = *controller->document()->gitModule();
    const QList<ExpandedOutlineViewItem> records = expandedRecords(*outlineView_, *model_, items_);
    module.settings().modify([&](RepositorySettings::Values& values) { values.expandedSidebarItems = records; });
    RepositorySettings::save(module);
}

void SidebarController::restoreExpandedItems()
{
    const RepositoryController* controller = repositoryController_;
    if (!controller || !controller->document()->gitModule())
        return;
    const std::optional<QList<ExpandedOutlineViewItem>> saved =
        controller->document()->gitModule()->settings().values().expandedSidebarItems;
    // A saved empty list is still a saved state and leaves all groups closed. The defaults below
    // are for a repository where nothing was ever saved.
    if (saved) {
        expandRecords(*outlineView_, *model_, items_, *saved);
        return;
    }
    if (!group(SidebarGroup::pinned).children.empty())
        outlineView_->expand(model_->indexOf(&group(SidebarGroup::pinned)));
    // Tags, submodules and worktrees are left closed by default.
    for (SidebarGroup open : {SidebarGroup::branches, SidebarGroup::remotes, SidebarGroup::stashes})
        outlineView_->expand(model_->indexOf(&group(open)));
}

} // namespace krel
