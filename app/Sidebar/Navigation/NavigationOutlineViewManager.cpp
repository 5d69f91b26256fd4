/*
 * Runs the fixed outline of repository title, "Local Changes" and "All Commits". A choice passes
 * the selection model, which refuses the title row, and reaches selectionChanged, which switches
 * the controller's view and then emits itemChosen. Highlights set from code take the same path,
 * but selectionChangingInProgress_ stops them there, so they switch nothing. The title row is
 * covered by a widget of its own, so a change to the title item shows only once updateTitleCell
 * has copied it across. Renaming starts in that widget and ends in the shared repository list.
 */
#include "Sidebar/Navigation/NavigationOutlineViewManager.h"

#include "Sidebar/Navigation/SidebarRepositoryTitleTableCellView.h"
#include "Sidebar/Outline/SidebarCellDelegate.h"
#include "Sidebar/Outline/SidebarModel.h"
#include "Sidebar/Outline/SidebarSelectionModel.h"

#include "Appearance/Theme.h"
#include "Commands/CommandSupport.h"
#include "Sheets/Tabs/RepositoryTabs.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Commands/Windows/ShowRepositorySettings.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "RepositoryTab/RepositoryController.h"
#include "Widgets/TextFields/ReferenceTextField.h"

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QEvent>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace krel {

namespace {

// The repository's title row and its entries below, in the small row font.
class NavigationOutlineModel : public SidebarModel {
public:
    using SidebarModel::SidebarModel;

    // The title row is told apart by its type: it is the one folder item in this outline. Roles
    // not answered here fall through to the base model.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const SidebarItem* item = itemAt(index);
        if (!item)
            return {};
        if (role == Qt::SizeHintRole)
            return QSize(0, 18);
        const bool title = dynamic_cast<const FolderSidebarItem*>(item);
        if (role == Qt::FontRole && !title)
            return SidebarCellDelegate::titleFont(false);
        // The title row's own widget draws the name; painted below it too, it would show twice.
        if (role == Qt::DisplayRole && title)
            return QString();
        // The title's display text is empty, so assistive tools get the name through this role
        // instead.
        if (role == Qt::AccessibleTextRole && title)
            return item->title;
        return SidebarModel::data(index, role);
    }
};

} // namespace

// The manager is a child of the view and goes with it; the model and the selection model are in
// turn children of the manager.
NavigationOutlineViewManager::NavigationOutlineViewManager(RepositoryController* repositoryController,
                                                           QTreeView* outlineView)
    : QObject(outlineView), repositoryController_(repositoryController), outlineView_(outlineView),
      model_(new NavigationOutlineModel(this))
{
    outlineView_->setHeaderHidden(true);
    outlineView_->setRootIsDecorated(false);
    // Rows can't be folded by the user, so the two entries stay in sight once createItems has
    // expanded them.
    outlineView_->setItemsExpandable(false);
    outlineView_->setUniformRowHeights(true);
    outlineView_->setIndentation(10);
    outlineView_->setFrameShape(QFrame::NoFrame);
    outlineView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outlineView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outlineView_->setModel(model_);
    auto* selection = new SidebarSelectionModel(model_, this);
    // The title row is never selected.
    connect(selection, &SidebarSelectionModel::selectionProposed, this, [](const QModelIndexList& proposed, bool* allowed) {
        *allowed = std::none_of(proposed.begin(), proposed.end(), [](const QModelIndex& index) {
            // One title index refuses the whole proposal; an empty proposal is allowed.
            return dynamic_cast<const FolderSidebarItem*>(SidebarModel::itemAt(index));
        });
    });
    // Has to follow setModel, which gives the view a new selection model and would replace this
    // one.
    outlineView_->setSelectionModel(selection);
    connect(selection, &QItemSelectionModel::selectionChanged, this, &NavigationOutlineViewManager::selectionChanged);
    createItems();
    // Needs the rows from createItems: in an empty model the size hint of row 0 is -1.
    fitHeightToRows();
    outlineView_->installEventFilter(this);
}

// These events can change the row height, so the fixed height is worked out again. The event
// itself is not consumed and still reaches the view.
bool NavigationOutlineViewManager::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitHeightToRows();
    return QObject::eventFilter(watched, event);
}

// As tall as its three rows are in the style and font of the moment: a view any shorter scrolls
// the title out of sight as soon as the lowest row is chosen.
void NavigationOutlineViewManager::fitHeightToRows()
{
    // Row 0 stands for all three because the row heights are uniform. With rows 18 high and no
    // frame this gives 3 * 18 + 0 + 4 = 58.
    outlineView_->setFixedHeight(3 * outlineView_->sizeHintForRow(0) + 2 * outlineView_->frameWidth() + 4);
}

NavigationOutlineViewManager::~NavigationOutlineViewManager() = default;

// Called once, from the constructor, when the view already has its model: expanding and placing
// the title widget both work on the view's current rows.
void NavigationOutlineViewManager::createItems()
{
    auto localChanges = std::make_unique<SidebarItem>(QStringLiteral("Local Changes"),
                                                      Theme::image(Theme::shared().resourceUncommittedChanges));
    auto allCommits = std::make_unique<SidebarItem>(QStringLiteral("All Commits"),
                                                    Theme::image(Theme::shared().resourceCommitList));
    // Taken before the items move into the title item's children, which own them from then on. The
    // pointers stay valid as long as those children are kept.
    uncommittedChangesItem_ = localChanges.get();
    allCommitsItem_ = allCommits.get();
    // Our tree model finds a row's place through its parent.
    localChanges->parent = allCommits->parent = &repositoryTitleItem_;
    repositoryTitleItem_.children.push_back(std::move(localChanges));
    repositoryTitleItem_.children.push_back(std::move(allCommits));
    model_->beginReset();
    // The model gets a plain pointer to a member of this manager, set between beginReset and
    // endReset so that the view drops its old indexes first.
    model_->topLevel = {&repositoryTitleItem_};
    model_->endReset();
    // A reset forgets which rows were expanded, so this comes after it.
    outlineView_->expandAll();

    titleCell_ = new SidebarRepositoryTitleTableCellView;
    connect(titleCell_->parentTextField(), &ReferenceTextField::clicked, this, &NavigationOutlineViewManager::openSuperProject);
    QFont linkFont = titleCell_->font();
    linkFont.setWeight(QFont::Medium);
    titleCell_->parentTextField()->setNormalFontAttributes({linkFont, Theme::shared().labelColor, false});
    titleCell_->parentTextField()->setHoveredFontAttributes({linkFont, Theme::shared().hyperlinkTextColor, true});
    // Filled on each opening, because the entries depend on the module the controller has at that
    // moment.
    connect(titleCell_->button()->menu(), &QMenu::aboutToShow, this, &NavigationOutlineViewManager::fillTitleMenu);
    connect(titleCell_, &SidebarRepositoryTitleTableCellView::editingEnded, this,
            &NavigationOutlineViewManager::repositoryRenamed);
    // Comes after the reset, as a view discards its index widgets when the model is reset. The
    // view owns the widget from here on.
    outlineView_->setIndexWidget(model_->indexOf(&repositoryTitleItem_), titleCell_);
    updateTitleCell();
}

// Copies the title item into the widget. A parent named "app" shows as "app: " before the title;
// without a parent the link is hidden. While the name is being edited the title is left out, so
// the typed text isn't overwritten.
void NavigationOutlineViewManager::updateTitleCell()
{
    const auto& parentName = repositoryTitleItem_.parentName;
    titleCell_->parentTextField()->setText(parentName ? *parentName + QStringLiteral(": ") : QString());
    titleCell_->parentTextField()->setVisible(parentName.has_value());
    if (!titleCell_->isEditing())
        titleCell_->setTitle(repositoryTitleItem_.title);
    titleCell_->setToolTip(repositoryTitleItem_.toolTip.value_or(QString()));
}

// select() reports the change before it returns, so the flag has to be up around the call;
// otherwise selectionChanged would switch the view and emit itemChosen.
void NavigationOutlineViewManager::selectItem(bool allCommits)
{
    const QModelIndex index = model_->indexOf(allCommits ? allCommitsItem_ : uncommittedChangesItem_);
    if (!index.isValid())
        return;
    selectionChangingInProgress_ = true;
    outlineView_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    selectionChangingInProgress_ = false;
}

// Uses the same flag as selectItem, so selectionChanged takes no part in the clearing.
void NavigationOutlineViewManager::clearHighlight()
{
    selectionChangingInProgress_ = true;
    outlineView_->selectionModel()->clearSelection();
    selectionChangingInProgress_ = false;
}

// Handles only choices that did not come from selectItem or clearHighlight. An emptied selection
// is ignored.
void NavigationOutlineViewManager::selectionChanged()
{
    if (selectionChangingInProgress_)
        return;
    const QModelIndexList selected = outlineView_->selectionModel()->selectedIndexes();
    const SidebarItem* item = selected.isEmpty() ? nullptr : SidebarModel::itemAt(selected.first());
    if (!item)
        return;
    if (RepositoryController* controller = repositoryController_) {
        if (item == allCommitsItem_) {
            controller->showRevisionList();
            const RepositoryDataPtr& data = controller->document()->repositoryData();
            // The list is shown first, then the head commit is selected in it. A repository
            // without a head commit just gets the list.
            if (const std::optional<Sha> head = RepositoryReferences::headSha(data.get()))
                controller->selectRevision(*head, std::nullopt, true);
        } else if (item == uncommittedChangesItem_) {
            controller->showCommitView(false);
        }
    }
    // Emitted after the view has switched, and also when the controller is already gone.
    emit itemChosen();
}

// Three changed files give "Local Changes (3)"; a null status or a count of zero gives the plain
// title.
void NavigationOutlineViewManager::updateStatus(const RepositoryStatus* status)
{
    uncommittedChangesItem_->title = status && status->changedFilesCount > 0
                                         ? QStringLiteral("Local Changes (%1)").arg(status->changedFilesCount)
                                         : QStringLiteral("Local Changes");
    model_->rowChanged(uncommittedChangesItem_);
}

// An update that lacks the name or the path is dropped as a whole, so the last known title stays.
void NavigationOutlineViewManager::updateRepositoryTitle(const std::optional<QString>& parentName,
                                                         const std::optional<QString>& name,
                                                         const std::optional<QString>& path)
{
    if (!name || !path)
        return;
    if (repositoryTitleItem_.title == *name && repositoryTitleItem_.parentName == parentName)
        return;
    repositoryTitleItem_.parentName = parentName;
    repositoryTitleItem_.title = *name;
    const RepositoryController* controller = repositoryController_;
    const auto* module = controller ? controller->document()->gitModule().get() : nullptr;
    if (parentName) {
        // The link's own tool tip also tells where the parent lies, in the platform's path style.
        if (module && module->superProjectPath())
            titleCell_->parentTextField()->setToolTip(*parentName + u'\n' + QDir::toNativeSeparators(*module->superProjectPath()));
        repositoryTitleItem_.toolTip = *parentName + QStringLiteral(": ") + *name + u'\n' + *path;
    } else {
        repositoryTitleItem_.toolTip = *name + u'\n' + *path;
    }
    // Only now, because updateTitleCell reads the title, parent name and tool tip set above.
    updateTitleCell();
    model_->rowChanged(&repositoryTitleItem_);
}

// Does nothing unless there is a controller, a parent repository and a host with tabs, since the
// click may come when one of them is missing.
void NavigationOutlineViewManager::openSuperProject()
{
    if (!repositoryController_)
        return;
    const GitModulePtr& module = repositoryController_->document()->gitModule();
    RepositoryTabs* tabs = SheetHost::of(repositoryController_) ? SheetHost::of(repositoryController_)->repositoryTabs() : nullptr;
    if (module && module->superProjectPath() && tabs)
        tabs->open(*module->superProjectPath(), module);
}

void NavigationOutlineViewManager::fillTitleMenu()
{
    QMenu* menu = titleCell_->button()->menu();
    // Without this, each opening would add the same entries again.
    menu->clear();
    const GitModulePtr module = repositoryController_ ? repositoryController_->document()->gitModule() : nullptr;
    QAction* rename = menu->addAction(QStringLiteral("Rename Repository"), this, &NavigationOutlineViewManager::renameRepository);
    // Submodules and linked worktrees are named after their folder.
    rename->setEnabled(!module || !module->superProjectPath());
    menu->addSeparator();
    // The lambda reads the controller when the entry is chosen, not when the menu is filled.
    menu->addAction(QStringLiteral("Settings for This Repository..."), this,
                    [this] { ShowRepositorySettings::execute(CommandSupport::hostOf(repositoryController_)); });
}

// Checks for a parent repository again, as this is public and can be called without the menu and
// its disabled entry.
void NavigationOutlineViewManager::renameRepository()
{
    const GitModulePtr module = repositoryController_ ? repositoryController_->document()->gitModule() : nullptr;
    if (!module || module->superProjectPath())
        return;
    const std::optional<RepositoryEntry> entry = RepositoryList::shared().repository(module->path());
    // Editing starts from the name in the repository list, not from the text in the row, which may
    // be cut short. A repository that isn't listed starts from the default name for its path.
    titleCell_->beginEditing(entry ? entry->title() : RepositoryEntry{module->path(), {}, {}}.defaultName());
}

// Runs when an edit is committed. The widget has left its editing state by then, so
// updateTitleCell does write the title.
void NavigationOutlineViewManager::repositoryRenamed(const QString& name)
{
    const GitModulePtr module = repositoryController_ ? repositoryController_->document()->gitModule() : nullptr;
    if (!module) {
        // With no module there is nothing to rename, so the item's title replaces the typed name.
        updateTitleCell();
        return;
    }
    RepositoryList& list = RepositoryList::shared();
    // An empty name gives the repository its folder's name back instead of an empty one.
    list.setAlias(name.trimmed().isEmpty() ? RepositoryEntry{module->path(), {}, {}}.defaultName() : name, module->path());
    list.save();
    updateTitleCell();
}

} // namespace krel
