/*
 * Shows the unstaged and staged lists as one control and turns clicks, keys, menus and drops into
 * signals for the owner, without changing any file itself. Both lists are wired to the same
 * handlers, which learn by a captured pointer which list spoke. At most one list is meant to hold
 * a selection: a change in one clears the other, and activeList() then tells which one counts.
 * Three flags, raised through StageFlagScope, stop the lists from answering each other and hold
 * back signals during update(). Button titles and states are recomputed from the lists, so they
 * must be refreshed after the lists, the filter or the Option state change.
 */
#include "CommitView/FileLists/StageFileViewController.h"

#include "Appearance/Theme.h"
#include "CommitView/FileLists/ChangedFileOutlineView.h"
#include "CommitView/FileLists/FileListDragData.h"
#include "platform/UserDefaults.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace krel {

namespace {
// The shared guard of the re-entrancy flags: raised for one operation only.
struct StageFlagScope {
    // The destructor lowers the flag to false rather than to its earlier value, so scopes on the
    // same flag must not nest: the inner one would end the outer one's protection early.
    explicit StageFlagScope(bool& flag)
        : flag_(flag)
    {
        flag_ = true;
    }
    ~StageFlagScope() { flag_ = false; }
    bool& flag_;
};
} // namespace

StageFileViewController::StageFileViewController(QMenu* unstagedContextMenu, QMenu* stagedContextMenu,
                                                 QWidget* parent)
    : QWidget(parent)
    , unstagedContextMenu_(unstagedContextMenu)
    , stagedContextMenu_(stagedContextMenu)
    , filterPanel_(new SlidingFilterPanel(this))
    , splitView_(new QSplitter(Qt::Vertical, this))
    , toggleStageAllButton_(new QToolButton(this))
    , stageButton_(new QPushButton(tr("Stage"), this))
    , unstageButton_(new QPushButton(tr("Unstage"), this))
    , unstagedFileListView_(new FileListView)
    , stagedFileListView_(new FileListView)
    , settingsButton_(new QToolButton(this))
    , unstagedStatusLabel_(new QLabel(this))
{
    // One filter text drives both lists. The buttons follow because their titles depend on whether
    // a filter is set, and their enabled state on which files are shown or selected.
    connect(filterPanel_, &SlidingFilterPanel::filterChanged, this, [this](const QString& text) {
        unstagedFileListView_->fileListController().setFilterString(text);
        stagedFileListView_->fileListController().setFilterString(text);
        updateStageButtons();
        updateToggleStageAllButton();
    });
    // Closing the panel would leave the keyboard without a list, so focus goes to the unstaged
    // one.
    connect(filterPanel_, &SlidingFilterPanel::closed, this, [this] { focusList(unstagedFileListView_); });

    auto* unstagedPane = new QWidget;
    auto* unstagedLayout = new QVBoxLayout(unstagedPane);
    unstagedLayout->setContentsMargins(0, 0, 0, 0);
    unstagedLayout->setSpacing(0);
    auto* unstagedBar = new QHBoxLayout;
    unstagedBar->addWidget(new QLabel(tr("Unstaged")));
    unstagedFileListView_->fileListController().outlineView()->setAccessibleName(tr("Unstaged"));
    unstagedBar->addStretch();
    unstagedBar->addWidget(toggleStageAllButton_);
    unstagedBar->addWidget(settingsButton_);
    unstagedBar->addWidget(stageButton_);
    unstagedLayout->addLayout(unstagedBar);
    unstagedLayout->addWidget(unstagedFileListView_);
    unstagedLayout->addWidget(unstagedStatusLabel_);
    auto* stagedPane = new QWidget;
    auto* stagedLayout = new QVBoxLayout(stagedPane);
    stagedLayout->setContentsMargins(0, 0, 0, 0);
    stagedLayout->setSpacing(0);
    auto* stagedBar = new QHBoxLayout;
    stagedBar->addWidget(new QLabel(tr("Staged")));
    stagedFileListView_->fileListController().outlineView()->setAccessibleName(tr("Staged"));
    stagedBar->addStretch();
    stagedBar->addWidget(unstageButton_);
    stagedLayout->addLayout(stagedBar);
    stagedLayout->addWidget(stagedFileListView_);
    splitView_->addWidget(unstagedPane);
    splitView_->addWidget(stagedPane);
    // Neither pane can be dragged down to nothing, so both lists stay reachable.
    splitView_->setChildrenCollapsible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(filterPanel_);
    layout->addWidget(splitView_);

    settingsButton_->setPopupMode(QToolButton::InstantPopup);
    settingsButton_->setIcon(Theme::image(QStringLiteral("NSActionTemplate")));
    settingsButton_->setToolTip(tr("Settings"));
    settingsButton_->setAccessibleName(tr("Settings"));
    toggleStageAllButton_->setAccessibleName(tr("Stage All"));
    auto* settingsMenu = new QMenu(settingsButton_);
    settingsButton_->setMenu(settingsMenu);
    // The menu is handed out on each opening, so the owner can fill it with current state.
    connect(settingsMenu, &QMenu::aboutToShow, this, [this, settingsMenu] { emit settingsMenuAboutToShow(settingsMenu); });

    connect(toggleStageAllButton_, &QToolButton::clicked, this, &StageFileViewController::toggleStageAllButtonClicked);
    connect(stageButton_, &QPushButton::clicked, this, &StageFileViewController::stageButtonClicked);
    connect(unstageButton_, &QPushButton::clicked, this, &StageFileViewController::unstageButtonClicked);

    for (FileListView* list : {unstagedFileListView_, stagedFileListView_}) {
        connectList(list);
        ChangedFileOutlineView* outline = list->fileListController().outlineView();
        // Each list takes drops only from the other one.
        list->fileListController().dataSource().dragMimeTypes = {
            list == unstagedFileListView_ ? FileListDragData::stagedFilesType() : FileListDragData::unstagedFilesType()};
        outline->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(outline, &QWidget::customContextMenuRequested, this,
                [this, list](const QPoint& position) { showContextMenu(list, position); });
        // Filtering the outline lets handleKey see a key before the list's own key handling does.
        outline->installEventFilter(this);
    }
    // The widget also filters its own events, so that Escape works when a key press arrives here
    // rather than at a list.
    installEventFilter(this);
    connect(&UserDefaults::standard(), &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key == PreferenceKey::fileListLayout.key)
            updateLayoutMode();
    });
    // The handlers above run only on later changes, so the initial layout and button states are
    // set here.
    updateLayoutMode();
    updateToggleStageAllButton();
    updateStageButtons();
}

StageFileViewController::~StageFileViewController()
{
    // The lists report to this controller while they are torn down.
    for (FileListView* list : {unstagedFileListView_, stagedFileListView_}) {
        // The lists are child widgets, deleted by the QWidget base destructor after this class's
        // members are gone. A selection change reported then would run handlers on a
        // half-destroyed object. The data source is a separate sender and needs its own
        // disconnect.
        list->disconnect(this);
        list->fileListController().dataSource().disconnect(this);
    }
}

bool StageFileViewController::fileListsEnabled() const
{
    return unstagedFileListView_->fileListController().outlineView()->isEnabled() &&
        stagedFileListView_->fileListController().outlineView()->isEnabled();
}

void StageFileViewController::setFileListsEnabled(bool enabled)
{
    QWidget* unstaged = unstagedFileListView_->fileListController().outlineView();
    QWidget* staged = stagedFileListView_->fileListController().outlineView();
    // A focused list hands its focus on as it is disabled: the other list, still enabled, would
    // take it as if tabbed into and select a file the user never chose for the next key.
    QWidget* focused = staged->hasFocus() ? staged : unstaged;
    (focused == staged ? unstaged : staged)->setEnabled(enabled);
    focused->setEnabled(enabled);
    // Both button updates read fileListsEnabled(), so they must follow the two setEnabled calls.
    updateStageButtons();
    updateToggleStageAllButton();
}

FileListView* StageFileViewController::activeList() const
{
    // The unstaged list is also the answer when neither has a selection, so callers always get a
    // list but may find nothing selected in it.
    return stagedFileListView_->hasSelection() ? stagedFileListView_ : unstagedFileListView_;
}

FileListView* StageFileViewController::otherList(FileListView* list) const
{
    return list == unstagedFileListView_ ? stagedFileListView_ : unstagedFileListView_;
}

std::vector<const FileListViewItem*> StageFileViewController::selectedItems() const
{
    return activeList()->fileListController().selectedItems();
}

void StageFileViewController::update(std::vector<ChangedFile> unstaged, std::vector<ChangedFile> staged)
{
    {
        // Refilling a list can change its selection, and the owner would then hear of a state in
        // which only one list is new. With the flag raised, listSelectionChanged still clears the
        // other list and refreshes the buttons but emits nothing. The inner block lowers the flag
        // before the single signal below, so slots that respond to it find the stage buttons
        // working again.
        StageFlagScope scope(stopThrowingSelectionDidChangeEvents_);
        // Emptiness is read before the call because std::move gives the vector's contents away.
        const bool restoreUnstaged = !unstaged.empty();
        unstagedFileListView_->update(std::move(unstaged), restoreUnstaged, true);
        const bool restoreStaged = !staged.empty();
        stagedFileListView_->update(std::move(staged), restoreStaged, true);
    }
    emit fileSelectionChanged();
    updateToggleStageAllButton();
    updateStageButtons();
}

void StageFileViewController::focusList(FileListView* list)
{
    if (window())
        list->fileListController().outlineView()->setFocus(Qt::OtherFocusReason);
}

void StageFileViewController::restoreSelection()
{
    // A list that already has a selection comes first, and the unstaged list is asked before the
    // staged one.
    for (FileListView* list : {unstagedFileListView_, stagedFileListView_})
        if (list->hasSelection()) {
            focusList(list);
            // The selection is checked again after the focus change, so the method does not end
            // with a focused list and nothing chosen.
            if (!list->hasSelection())
                list->fileListController().selectFirstFile();
            return;
        }
    // Nothing is selected anywhere, so the first list with files takes over. If both are empty,
    // focus and selection stay as they are.
    for (FileListView* list : {unstagedFileListView_, stagedFileListView_})
        if (!list->isEmpty()) {
            focusList(list);
            // focusList passes OtherFocusReason, which eventFilter does not treat as tabbing in,
            // so the first file has to be chosen here.
            if (!list->hasSelection())
                list->fileListController().selectFirstFile();
            return;
        }
}

void StageFileViewController::selectPreviousFile()
{
    activeList()->selectPreviousFile();
}

void StageFileViewController::selectNextFile()
{
    activeList()->fileListController().selectNextFile();
}

void StageFileViewController::updateUnstagedStatusLabel(bool hideUntracked, bool showIgnored)
{
    // Hidden untracked files take precedence: with both arguments true, only that text appears.
    // With both false the label is emptied.
    unstagedStatusLabel_->setText(hideUntracked ? tr("untracked files hidden")
                                                : showIgnored ? tr("ignored files included") : QString());
}

void StageFileViewController::showFilterPanel()
{
    filterPanel_->open();
}

void StageFileViewController::hideFilterPanel()
{
    filterPanel_->close();
}

void StageFileViewController::toggleFilterPanel()
{
    filterPanel_->toggle();
}

QString StageFileViewController::allFilesTitle(bool stage) const
{
    // Asking one list is enough, since the filter panel's handler gives both the same text.
    if (unstagedFileListView_->fileListController().filterString().isEmpty())
        return stage ? tr("Stage All") : tr("Unstage All");
    return stage ? tr("Stage Shown Files") : tr("Unstage Shown Files");
}

void StageFileViewController::updateStageButtons()
{
    const bool enabled = fileListsEnabled();
    // With Option held the buttons act on all files, so what matters is whether a list shows any.
    // Without it they act on the selection. For example, three unstaged files with none selected
    // leave Stage disabled, but Option enables it as "Stage All".
    if (optionKeyPressed_) {
        stageButton_->setText(allFilesTitle(true));
        unstageButton_->setText(allFilesTitle(false));
        unstageButton_->setEnabled(enabled && !stagedFileListView_->showsNoFiles());
        stageButton_->setEnabled(enabled && !unstagedFileListView_->showsNoFiles());
    } else {
        stageButton_->setText(tr("Stage"));
        unstageButton_->setText(tr("Unstage"));
        unstageButton_->setEnabled(enabled && stagedFileListView_->hasSelection());
        stageButton_->setEnabled(enabled && unstagedFileListView_->hasSelection());
    }
}

void StageFileViewController::updateToggleStageAllButton()
{
    const Theme& theme = Theme::shared();
    // Unstaged files decide first: with three unstaged and two staged files shown, the button
    // offers staging, and it turns to unstaging only once no unstaged file is shown. With both
    // lists showing none it is disabled and keeps its last icon and title.
    if (!unstagedFileListView_->showsNoFiles()) {
        toggleStageAllButton_->setEnabled(fileListsEnabled());
        toggleStageAllButton_->setIcon(Theme::image(theme.resourceStageAll));
        toggleStageAllButton_->setProperty("imageName", theme.resourceStageAll);
        toggleStageAllButton_->setToolTip(allFilesTitle(true));
        toggleStageAllButton_->setAccessibleName(allFilesTitle(true));
    } else if (!stagedFileListView_->showsNoFiles()) {
        toggleStageAllButton_->setEnabled(fileListsEnabled());
        toggleStageAllButton_->setIcon(Theme::image(theme.resourceUnstageAll));
        toggleStageAllButton_->setProperty("imageName", theme.resourceUnstageAll);
        toggleStageAllButton_->setToolTip(allFilesTitle(false));
        toggleStageAllButton_->setAccessibleName(allFilesTitle(false));
    } else {
        toggleStageAllButton_->setEnabled(false);
    }
}

void StageFileViewController::updateLayoutMode()
{
    // Both lists read the same setting, so a folder tree in one never faces a different layout in
    // the other.
    const auto mode =
        ChangedFileOutlineView::layoutModeFromSetting(UserDefaults::standard().value(PreferenceKey::fileListLayout));
    unstagedFileListView_->fileListController().setLayoutMode(mode);
    stagedFileListView_->fileListController().setLayoutMode(mode);
}

void StageFileViewController::setOptionKeyPressed(bool pressed)
{
    optionKeyPressed_ = pressed;
    // Only the Stage and Unstage buttons change with Option. The toggle button's title and state
    // do not depend on it.
    updateStageButtons();
}

void StageFileViewController::toggleStageAllButtonClicked()
{
    emit toggleStageAllRequested();
}

void StageFileViewController::stageButtonClicked()
{
    // While update() is refilling the lists the selection is in flux, so a click arriving then is
    // dropped.
    if (stopThrowingSelectionDidChangeEvents_)
        return;
    if (optionKeyPressed_)
        emit stageAllUnstagedFilesRequested();
    else
        emit stageSelectedFilesRequested();
}

// Differs from stageButtonClicked only while Option is held, when it emits stageAllRequested
// instead of stageAllUnstagedFilesRequested.
void StageFileViewController::stageFileButtonClicked()
{
    if (stopThrowingSelectionDidChangeEvents_)
        return;
    if (optionKeyPressed_)
        emit stageAllRequested();
    else
        emit stageSelectedFilesRequested();
}

void StageFileViewController::unstageButtonClicked()
{
    if (stopThrowingSelectionDidChangeEvents_)
        return;
    if (optionKeyPressed_)
        emit unstageAllRequested();
    else
        emit unstageSelectedFilesRequested();
}

// Returning true ends the event here. Everything else goes to the base class, so a focus event
// still reaches the list after a file has been chosen for it.
bool StageFileViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Escape is offered to the filter panel first, whichever watched object received it.
        if (event->type() == QEvent::KeyPress && filterPanel_->cancelOnEscape(key)) {
            // Only presses delivered to one of the outlines count as list keys. Qt passes a key
            // that a child ignores on to its parent, so without the check against this widget, a
            // Return or Delete left over from another child could stage or discard files.
            return true;
        } else if (event->type() == QEvent::KeyPress && watched != this && handleKey(key)) {
            // Taken before the list sees it, so a list key under the same letter stays quiet.
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        // Tabbed into while no file is chosen, a list chooses its first; a file chosen in the other
        // list stays chosen, and its diff stays shown, until Return acts on the file at the cursor.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool noneChosen = !unstagedFileListView_->hasSelection() && !stagedFileListView_->hasSelection();
        for (FileListView* list : {unstagedFileListView_, stagedFileListView_})
            if (watched == list->fileListController().outlineView() && !list->isEmpty() && noneChosen &&
                (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
                list->fileListController().selectFirstFile();
    }
    return QWidget::eventFilter(watched, event);
}

bool StageFileViewController::handleKey(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Qt reports the Command key as ControlModifier on macOS, and Ctrl on other platforms.
    const bool command = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool option = modifiers & Qt::AltModifier;
    const int key = event->key();
    // All three modifiers are needed. Ctrl+Shift+S without Alt fails here and also below, where
    // Shift is excluded, so it is left to the list.
    if (key == Qt::Key_S && command && option && shift) {
        emit toggleStageAllRequested();
        return true;
    }
    // Accepts Ctrl+S with or without Alt, and Return or keypad Enter unless Ctrl is held.
    if ((key == Qt::Key_S && command && !shift) || ((key == Qt::Key_Return || key == Qt::Key_Enter) && !command)) {
        // Tabbed into, a list has a file under its cursor but none chosen: that file is meant.
        for (FileListView* list : {unstagedFileListView_, stagedFileListView_}) {
            QTreeView* outline = list->fileListController().outlineView();
            // This also covers tabbing into a list while the other holds the selection, which
            // eventFilter leaves untouched. The row must be selected before the signal, because
            // the signal names no files. An invalid index, as in an empty list, selects nothing.
            if (outline->hasFocus() && !list->hasSelection() && outline->currentIndex().isValid())
                outline->selectionModel()->select(outline->currentIndex(),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        emit toggleStagingOfSelectionRequested();
        return true;
    }
    // Holding Space down asks once: the automatic repeats are not taken here and go on to the
    // list, as does Space with a modifier.
    if (key == Qt::Key_Space && modifiers == Qt::NoModifier && !event->isAutoRepeat()) {
        emit diffPopUpRequested();
        return true;
    }
    // D needs both Ctrl and Shift, while Delete and Backspace count with any modifiers.
    if ((key == Qt::Key_D && command && shift) || key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        emit discardClickedFilesRequested();
        return true;
    }
    return false;
}

void StageFileViewController::showContextMenu(FileListView* list, const QPoint& position)
{
    // The menus belong to the owner, and QPointer turns null when one is deleted, in which case a
    // right click does nothing.
    QMenu* menu = list == unstagedFileListView_ ? unstagedContextMenu_.data() : stagedContextMenu_.data();
    if (!menu)
        return;
    FileListViewController& controller = list->fileListController();
    // The clicked row is set before the signal, so that the owner can fill the menu for that row.
    // Below the last row indexAt gives an invalid index.
    controller.setClickedRow(controller.outlineView()->indexAt(position));
    emit contextMenuAboutToShow(menu);
    // For scroll areas such as this view, Qt gives the context menu position in viewport
    // coordinates. Mapping it from the outline itself would shift the menu by the header and
    // frame.
    menu->popup(list->fileListController().outlineView()->viewport()->mapToGlobal(position));
}

void StageFileViewController::connectList(FileListView* list)
{
    // The handlers are shared by both lists, so each lambda captures the list it was connected
    // for.
    connect(list, &FileListView::copyRequested, this, [this, list](bool option) { copySelection(list, option); });
    connect(list, &FileListView::selectionChanged, this, [this, list] { listSelectionChanged(list); });
    connect(list, &FileListView::columnResized, this, [this, list] { listColumnResized(list); });
    connect(list, &FileListView::doubleClicked, this, &StageFileViewController::toggleStagingOfSelectionRequested);
    connect(list, &FileListView::diffRequested, this, [this, list] { diffSelection(list); });
    connect(list, &FileListView::openRequested, this, [this, list] { openSelection(list); });
    ChangedFilesDataSource* model = &list->fileListController().dataSource();
    // The data source asks by signal and reads the answer from a pointer argument. This works
    // because the connection is direct within one thread: the slot has run by the time emit
    // returns. A queued connection would answer too late.
    connect(model, &ChangedFilesDataSource::dragDataRequested, this,
            [this, list](const std::vector<const FileListViewItem*>& items, QMimeData** data) {
                *data = dragData(list, items);
            });
    // Only onto the list, not into one of its folders.
    connect(model, &ChangedFilesDataSource::dropCheckRequested, this,
            [](const QMimeData*, FileListViewItem*, int childIndex, Qt::DropAction* action) {
                *action = childIndex == -1 ? Qt::MoveAction : Qt::IgnoreAction;
            });
    connect(model, &ChangedFilesDataSource::dropRequested, this,
            [this, list](const QMimeData* data, FileListViewItem*, int, bool* taken) { *taken = takeDrop(list, data); });
}

void StageFileViewController::copySelection(FileListView* view, bool optionKeyPressed)
{
    // The Option state becomes the signal's fullPaths argument.
    emit copyPathsRequested(view->fileListController().selectedItems(), optionKeyPressed);
}

void StageFileViewController::listSelectionChanged(FileListView* view)
{
    // Clearing the other list makes it report a change as well. That echo stops here, as it would
    // otherwise clear the list the user has just chosen in. A click in the staged list thus clears
    // the unstaged one and emits fileSelectionChanged once.
    if (stopHandlingSelectionEvents_)
        return;
    {
        StageFlagScope scope(stopHandlingSelectionEvents_);
        otherList(view)->fileListController().outlineView()->clearSelection();
    }
    // During update() the signal is withheld, because update() emits it once itself when both
    // lists are filled.
    if (!stopThrowingSelectionDidChangeEvents_)
        emit fileSelectionChanged();
    // By now the other list is cleared, so the buttons are set from the final selection of both.
    updateStageButtons();
}

void StageFileViewController::listColumnResized(FileListView* view)
{
    // A resize reported by the other list while it restores its widths ends here, so the two
    // cannot keep answering each other.
    if (stopHandlingColumnSizeChangedEvents_)
        return;
    StageFlagScope scope(stopHandlingColumnSizeChangedEvents_);
    otherList(view)->fileListController().restoreColumnWidths();
}

void StageFileViewController::diffSelection(FileListView* view)
{
    const auto items = view->fileListController().selectedItems();
    // Only the first selected item is compared, and an empty selection emits nothing, since
    // front() needs at least one element.
    if (!items.empty())
        emit externalDiffRequested(items.front());
}

void StageFileViewController::openSelection(FileListView* view)
{
    // Unlike diffSelection, this emits for an empty selection too, so receivers must accept an
    // empty vector.
    emit openRequested(view->fileListController().selectedItems());
}

QMimeData* StageFileViewController::dragData(FileListView* view, const std::vector<const FileListViewItem*>& items)
{
    // The type names the list the drag starts from. It has to agree with the dragMimeTypes set in
    // the constructor, where each list accepts the type of the other.
    const QString type =
        view == unstagedFileListView_ ? FileListDragData::unstagedFilesType() : FileListDragData::stagedFilesType();
    QStringList paths;
    QString workTree;
    // The slot fills the string before emit returns. If it stays empty the drag carries no paths,
    // but still carries the changed files.
    emit workTreePathRequested(&workTree);
    // With work tree /repo, the item src/a.cpp gives /repo/src/a.cpp. A folder adds just its own
    // path here, whereas changedFiles() below expands it into the files beneath it.
    if (!workTree.isEmpty())
        for (const FileListViewItem* item : items)
            paths.append(workTree + QLatin1Char('/') + item->path());
    // Every drag gets a fresh directory. Replacing the pointer drops this controller's share of
    // the previous one, and QTemporaryDir removes its folder from disk once the last holder lets
    // go.
    dragCopies_ = std::make_shared<QTemporaryDir>();
    return new FileListDragData(type, FileListViewItem::changedFiles(items), paths, dragCopies_);
}

bool StageFileViewController::takeDrop(FileListView* view, const QMimeData* data)
{
    const bool ontoUnstaged = view == unstagedFileListView_;
    // The expected type is that of the opposite list: a drop onto the unstaged list must carry
    // staged files.
    const QString type = ontoUnstaged ? FileListDragData::stagedFilesType() : FileListDragData::unstagedFilesType();
    FileListView* source = otherList(view);
    const std::vector<ChangedFile> files =
        FileListDragData::files(data, type, source->fileListController().dataSource().changedFiles());
    // A drop is refused only if every file is unmerged. One unmerged file among two modified ones
    // lets all three through. For no files at all all_of is true as well.
    const bool allUnmerged = std::all_of(files.begin(), files.end(), [](const ChangedFile& file) {
        return file.changeType() == ChangedFile::ChangeType::unmerged;
    });
    // The false result reaches the data source through the taken pointer set in connectList.
    if (files.empty() || allUnmerged)
        return false;
    // The target list decides the direction, and the signal carries the dropped files, so the
    // result does not depend on what is selected at that moment.
    if (ontoUnstaged)
        emit unstageRequested(files);
    else
        emit stageRequested(files);
    return true;
}

} // namespace krel
