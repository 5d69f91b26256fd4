/*
 * Loads the full details of a commit or a comparison and shows them in a header and three tabs.
 * show() stores the repository module and target, a background job fetches the details, and
 * deliver() fills the header and one tab back on the main thread. The other tabs are not filled,
 * so switching to one by its button starts the load again. loadJob_ holds the newest load, and
 * results of older ones are discarded. Messages such as an error or an empty selection are a
 * placeholder page stacked in front of the normal content.
 */
#include "RevisionDetails/RevisionDetailsController.h"

#include "Commands/CommandSupport.h"
#include "RevisionDetails/Changes/RevisionChangesTabController.h"
#include "RevisionDetails/FileTree/RevisionFileTreeTabController.h"
#include "RevisionDetails/RevisionSummaryTabController.h"
#include "Commands/Revision/ShowRevisionInSeparateWindow.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionList/RevisionsHeaderController.h"
#include "Git/Commands/Revision/FetchFullRevisionDetails.h"
#include "Git/Repository/SubmoduleStorage.h"
#include "Jobs/JobQueue.h"
#include "Widgets/Accessibility/AccessibleRoles.h"
#include "Widgets/Accessibility/FocusReports.h"
#include "Widgets/Buttons/CheckQuietly.h"
#include "Widgets/DragAndDrop/DraggableView.h"
#include "Widgets/Layout/PaneFocusCycle.h"
#include "Widgets/Views/FallbackView.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QSplitter>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <typeinfo>

namespace krel {

namespace {

// A slot starts flat and hidden; setHeaderHeight() opens the one that holds the header.
QWidget* makeSlot(QWidget* parent)
{
    auto* slot = new QWidget(parent);
    auto* layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    slot->setFixedHeight(0);
    slot->hide();
    return slot;
}

bool sameTarget(const RevisionDiffTarget& a, const RevisionDiffTarget& b)
{
    // Comparing the dynamic types first is what makes the static_cast below valid. Two ranges must
    // agree in both ends, other targets of one type in their sha alone.
    if (typeid(a) != typeid(b) || a.sha() != b.sha())
        return false;
    const auto* range = dynamic_cast<const RevisionDiffTarget::Range*>(&a);
    return !range || range->src() == static_cast<const RevisionDiffTarget::Range&>(b).src();
}

bool isSingleRevision(const RevisionDiffTarget& target)
{
    return dynamic_cast<const RevisionDiffTarget::Revision*>(&target) != nullptr;
}

} // namespace

RevisionDetailsController::RevisionDetailsController(RepositoryController* repositoryController,
                                                     RevisionDetailsControllerMode mode, QSplitter* parentSplitView,
                                                     QWidget* parent)
    : QWidget(parent)
    , repositoryController_(repositoryController)
    , mode_(mode)
{
    // Two pages at most: the normal content, and a placeholder while there is one.
    rootLayout_ = new QStackedLayout(this);
    content_ = new QWidget(this);
    rootLayout_->addWidget(content_);

    topHeaderSlot_ = makeSlot(content_);
    inlineHeaderSlot_ = makeSlot(content_);
    headerResizeBar_ = new DraggableView(content_);
    headerResizeBar_->setFixedHeight(4);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 4, 8, 4);
    // The order must match the Tab values and tabs_, because the button's position is cast to a
    // Tab and the same number selects the page and the tab controller.
    const std::array<QString, 3> titles{tr("Commit"), tr("Changes"), tr("File Tree")};
    for (size_t i = 0; i < titles.size(); ++i) {
        auto* button = new QToolButton(content_);
        button->setText(titles[i]);
        button->setCheckable(true);
        button->setAutoRaise(true);
        accessibility::markAsTab(button);
        // Pressing the active tab's button unchecks it, which also arrives here; activate() then
        // checks it again, so one tab stays chosen.
        connect(button, &QToolButton::toggled, this, [this, i] {
            activate(Tab(i));
            loadFullRevisionDetails();
        });
        buttons->addWidget(button);
        tabButtons_[i] = button;
    }
    buttons->addStretch();
    separateWindowButton_ = new QToolButton(content_);
    separateWindowButton_->setText(tr("Open in Separate Window"));
    separateWindowButton_->setAutoRaise(true);
    connect(separateWindowButton_, &QToolButton::clicked, this, &RevisionDetailsController::showInSeparateWindow);
    separateWindowButton_->hide();
    buttons->addWidget(separateWindowButton_);

    tabView_ = new QStackedWidget(content_);
    summaryTab_ = new RevisionSummaryTabController(repositoryController, this, tabView_);
    changesTab_ = new RevisionChangesTabController(repositoryController, mode_, tabView_);
    connect(changesTab_, &RevisionChangesTabController::fileTreeRequested, this,
            &RevisionDetailsController::showInFileTree);
    fileTreeTab_ = new RevisionFileTreeTabController(repositoryController, tabView_);
    tabs_ = {summaryTab_, changesTab_, fileTreeTab_};
    for (auto* tab : tabs_)
        tabView_->addWidget(tab->tabView());

    auto* layout = new QVBoxLayout(content_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(topHeaderSlot_);
    layout->addLayout(buttons);
    layout->addWidget(inlineHeaderSlot_);
    layout->addWidget(headerResizeBar_);
    layout->addWidget(tabView_, 1);

    // These two come after the layout because they use the slots, the resize bar, the buttons and
    // the tab pages. Loads asked for while restoring the tab return at once, as there is no target
    // yet.
    setUpHeader(parentSplitView);
    restoreActiveTab();
    connect(&UserDefaults::standard(), &UserDefaults::valueChanged, this, [this](const QString& key) {
        // Issue links are drawn again.
        if (key == PreferenceKey::showBugtrackerHyperlinks.key)
            loadFullRevisionDetails();
    });
}

RevisionDetailsController::~RevisionDetailsController()
{
    // A result already queued for the main thread is dropped there, since its guarded pointer is
    // null by then.
    if (loadJob_)
        loadJob_->monitor()->cancel();
}

void RevisionDetailsController::setUpHeader(QSplitter* parentSplitView)
{
    headerController_ = new RevisionsHeaderController;
    headerResizeBar_->targetSplitView = parentSplitView;
    // These two modes place the header below the tab buttons and let it be dragged; the others
    // place it above them. Later calls find the slot in use by asking for the header's parent.
    const bool inlineHeader =
        mode_ == RevisionDetailsControllerMode::mainWindow || mode_ == RevisionDetailsControllerMode::interactiveRebase;
    (inlineHeader ? inlineHeaderSlot_ : topHeaderSlot_)->layout()->addWidget(headerController_);
    headerResizeBar_->setVisible(inlineHeader);
    connect(headerController_, &RevisionsHeaderController::swapRevisionsRequested, this,
            &RevisionDetailsController::swapRevisions);
}

void RevisionDetailsController::swapRevisions()
{
    const auto* range = dynamic_cast<const RevisionDiffTarget::Range*>(target_.get());
    if (!range)
        return;
    // A new range with its ends exchanged replaces the target. The old object is not altered,
    // because a running job may still be reading it.
    target_ = std::make_shared<RevisionDiffTarget::Range>(range->src(), range->sha());
    showLoadingHeader(*target_);
    loadFullRevisionDetails();
}

void RevisionDetailsController::restoreActiveTab()
{
    switch (UserDefaults::standard().value(PreferenceKey::revisionDetailsActiveTab)) {
    case changesTab:
        activateChangesTab();
        // Loaded here because activateChangesTab() only switches the page, unlike the functions
        // for the other two tabs. A stored value that matches neither case opens the Commit tab.
        loadFullRevisionDetails();
        break;
    case fileTreeTab:
        activateFileTreeTab();
        break;
    default:
        activateCommitTab();
    }
}

// Switches the buttons, the page and the stored preference, but loads nothing; the caller must
// load or fill the tab.
void RevisionDetailsController::activate(Tab tab)
{
    for (size_t i = 0; i < tabButtons_.size(); ++i)
        checkQuietly(tabButtons_[i], i == size_t(tab));
    // Keys on the page that goes go to the page shown, without a stop on the way.
    const bool keysMove = tabView_->currentIndex() != int(tab) && accessibility::takeKeysFrom(tabView_->currentWidget());
    // The question of where the keys are is settled before this line, because hiding the old page
    // would take the focus away from it.
    tabView_->setCurrentIndex(int(tab));
    activeTab_ = tab;
    if (keysMove)
        giveKeysToActiveTab();
    // Restoring the tab on opening a repository must not write the settings file on the way.
    UserDefaults& defaults = UserDefaults::standard();
    if (defaults.value(PreferenceKey::revisionDetailsActiveTab) != int(tab))
        defaults.set(PreferenceKey::revisionDetailsActiveTab, int(tab));
}

void RevisionDetailsController::activateCommitTab()
{
    activate(commitTab);
    loadFullRevisionDetails();
}

// Starts no load, so that deliver() and showChanges() can switch to the tab and fill it with the
// details at hand.
void RevisionDetailsController::activateChangesTab()
{
    activate(changesTab);
}

void RevisionDetailsController::activateFileTreeTab()
{
    activate(fileTreeTab);
    loadFullRevisionDetails();
}

void RevisionDetailsController::giveKeysToActiveTab()
{
    // Tried in order: the widget the tab names, the first control on its page, and the tab's own
    // button, so the focus has somewhere to go even on an empty page.
    QWidget* target = tabs_[size_t(activeTab_)]->keysTarget();
    QWidget* control = PaneFocusCycle::takesKeys(target) ? target : PaneFocusCycle::firstControl(tabView_->currentWidget());
    (control ? control : tabButtons_[size_t(activeTab_)])->setFocus(Qt::ShortcutFocusReason);
}

// The target must not be null. A selection of several commits shows only a count, such as "3
// commits selected", and starts no load.
void RevisionDetailsController::show(const GitModulePtr& gitModule, std::shared_ptr<const RevisionDiffTarget> target,
                                     std::optional<QString> fileToSelect)
{
    if (const auto* several = dynamic_cast<const RevisionDiffTarget::MultipleRevisions*>(target.get())) {
        showPlaceholderOnly(tr("Select two commits to see difference between them"),
                            QString::number(several->allShas().size()) + tr(" commits selected"));
        return;
    }
    removePlaceholder();
    gitModule_ = gitModule;
    // A refresh shows the same target again: its header stays as it is.
    if (!target_ || !sameTarget(*target_, *target))
        showLoadingHeader(*target);
    // Replaced after the comparison above, which needs the previous target. The file to select
    // waits in its member until deliver() has filled the Changes tab.
    target_ = std::move(target);
    fileToSelect_ = std::move(fileToSelect);
    loadFullRevisionDetails();
    updateSeparateWindowButton();
}

// Fills the header with what the target itself knows, its one or two shas, while the details are
// still being fetched.
void RevisionDetailsController::showLoadingHeader(const RevisionDiffTarget& target)
{
    const auto* range = dynamic_cast<const RevisionDiffTarget::Range*>(&target);
    headerController_->showLoading(target.sha(), range ? std::optional(range->src()) : std::nullopt,
                                   dynamic_cast<const RevisionDiffTarget::WorkingDirectory*>(&target) != nullptr);
}

void RevisionDetailsController::showNoSelection()
{
    // Nothing is left for a tab switch to load.
    target_.reset();
    showPlaceholderOnly(tr("No Selection"), QString());
}

void RevisionDetailsController::showPlaceholderOnly(const QString& title, const QString& subtitle)
{
    setPlaceholder(title, subtitle);
    // The pop-up would go on showing, and stepping through, the files of a commit no longer shown.
    changesTab_->closeQuickLook();
    // A load still running would replace the placeholder.
    if (loadJob_) {
        loadJob_->monitor()->cancel();
        loadJob_.reset();
    }
}

void RevisionDetailsController::loadFullRevisionDetails()
{
    // Without a repository, a module or a target there is nothing to fetch, so callers may ask for
    // a load at any time.
    if (!gitModule_ || !target_ || !repositoryController_ || !repositoryController_->document()->repositoryData())
        return;
    // The older load is told to stop, and replacing loadJob_ below also makes deliver() refuse its
    // result.
    if (loadJob_)
        loadJob_->monitor()->cancel();
    const auto& queue = repositoryController_->document()->jobQueue();
    if (!queue) {
        loadJob_.reset();
        return;
    }
    const RepositoryDataPtr data = repositoryController_->document()->repositoryData();
    // Copied here, on the calling side, so that the job works on its own list.
    std::vector<Submodule> submodules = data->submodules ? data->submodules->items : std::vector<Submodule>{};
    // The job carries this guarded pointer in place of `this`, and it is tested only in the
    // function posted to the main thread, where widgets are destroyed.
    QPointer<RevisionDetailsController> self(this);
    auto job = std::make_shared<Job>(
        QStringLiteral("Revision details"), 0,
        [self, module = gitModule_, target = target_, submodules = std::move(submodules)](
            const std::shared_ptr<JobMonitor>& monitor) {
            if (monitor->isCanceled())
                return;
            auto result = git::revisions::fullDetailsOf(*module, *target, submodules, monitor);
            // Asked again after the fetch, so that a load superseded meanwhile does not post its
            // result.
            if (monitor->isCanceled())
                return;
            // Posted to the application object because the controller may be gone when the job
            // finishes.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, monitor, result = std::move(result)] {
                    if (self)
                        self->deliver(monitor, result);
                },
                Qt::QueuedConnection);
        });
    // deliver() recognises the newest load by comparing its monitor with the one of this job.
    loadJob_ = job;
    queue->schedule(job);
}

void RevisionDetailsController::deliver(const std::shared_ptr<JobMonitor>& monitor,
                                        const GitResult<FullRevisionDetailsPtr>& result)
{
    // Only the newest load may reach the tabs, the one a range starts included.
    if (!loadJob_ || loadJob_->monitor() != monitor || monitor->isCanceled())
        return;
    // Kept to tell at the end whether a step in between has started another load and so replaced
    // loadJob_.
    const std::shared_ptr<Job> delivering = loadJob_;
    if (!result.ok()) {
        // With the details cleared, showChanges() and showInFileTree() do nothing until a later
        // load succeeds.
        setPlaceholder(tr("Error"), result.error().description());
        fullRevisionDetails_.reset();
        loadJob_.reset();
        emit detailsShown();
        return;
    }
    fullRevisionDetails_ = result.value();
    removePlaceholder();
    // Holds the target for the rest of this function, whatever the calls below do to the member.
    const auto target = target_;
    // Filled first: the header's height follows what it holds.
    const RepositoryDataPtr data = repositoryController_ ? repositoryController_->document()->repositoryData() : nullptr;
    const BugtrackerCollection* bugtrackers = data ? data->bugtrackers.get() : nullptr;
    // A range gives the header both commits; otherwise there is one, with a flag that marks the
    // working directory.
    if (const auto* range = dynamic_cast<const FullRevisionDetailsRange*>(fullRevisionDetails_.get()))
        headerController_->show(range->revisionDetails(), bugtrackers, range->srcRevisionDetails(), false);
    else
        headerController_->show(
            fullRevisionDetails_->revisionDetails(), bugtrackers, nullptr,
            dynamic_cast<const FullRevisionDetailsWorkingDirectory*>(fullRevisionDetails_.get()) != nullptr);
    // A single commit offers the Commit tab and, except during an interactive rebase, the file
    // tree. Other targets have the Changes tab alone, so a different active tab is left for it.
    if (isSingleRevision(*target)) {
        tabButtons_[commitTab]->show();
        tabButtons_[fileTreeTab]->setVisible(mode_ != RevisionDetailsControllerMode::interactiveRebase);
        const bool inlineHeader = mode_ == RevisionDetailsControllerMode::mainWindow ||
                                  mode_ == RevisionDetailsControllerMode::interactiveRebase;
        // The Commit tab shows all the header would.
        if (activeTab_ == commitTab && inlineHeader)
            setHeaderHeight(0);
        else
            updateHeaderHeight(*target);
    } else {
        tabButtons_[commitTab]->hide();
        tabButtons_[fileTreeTab]->hide();
        if (activeTab_ != changesTab) {
            activateChangesTab();
            // This makes a new job the newest while the present delivery runs on to its end and
            // fills the tab with the details it already has.
            loadFullRevisionDetails();
        }
        updateHeaderHeight(*target);
    }
    if (mode_ == RevisionDetailsControllerMode::detachedWindow)
        window()->setWindowTitle(fullRevisionDetails_->revisionDetails()->sha().shortHexString());
    if (fileToSelect_) {
        activateChangesTab();
        // The tab is filled before the file is selected, since the file has to be in its list. The
        // wish is then cleared, so that a later refresh does not move the selection again.
        changesTab_->show(gitModule_, fullRevisionDetails_, target);
        changesTab_->selectFile(*fileToSelect_);
        fileToSelect_.reset();
    } else {
        tabs_[activeTab_]->show(gitModule_, fullRevisionDetails_, target);
    }
    // Cleared only if no newer load took its place above; that one must stay known, or its result
    // would be refused.
    if (loadJob_ == delivering)
        loadJob_.reset();
    emit detailsShown();
}

void RevisionDetailsController::setPlaceholder(const QString& title, const QString& subtitle)
{
    // Any earlier placeholder goes first, so there is at most one.
    removePlaceholder();
    placeholder_ = new FallbackView(this);
    placeholder_->setTitle(title);
    placeholder_->setSubtitle(subtitle);
    rootLayout_->addWidget(placeholder_);
    rootLayout_->setCurrentWidget(placeholder_);
}

void RevisionDetailsController::removePlaceholder()
{
    // Makes the call harmless when nothing is in front of the content. The pointer is cleared at
    // once although the widget itself is deleted later by the event loop.
    if (!placeholder_)
        return;
    rootLayout_->removeWidget(placeholder_);
    placeholder_->deleteLater();
    placeholder_ = nullptr;
    rootLayout_->setCurrentWidget(content_);
}

int RevisionDetailsController::headerHeight() const
{
    const bool inlineHeader = headerController_->parentWidget() == inlineHeaderSlot_;
    // setFixedHeight() sets the maximum too, so this gives the height last asked for, even before
    // the layout has applied it.
    return (inlineHeader ? inlineHeaderSlot_ : topHeaderSlot_)->maximumHeight();
}

void RevisionDetailsController::setHeaderHeight(int height)
{
    const bool inlineHeader = headerController_->parentWidget() == inlineHeaderSlot_;
    QWidget* slot = inlineHeader ? inlineHeaderSlot_ : topHeaderSlot_;
    slot->setFixedHeight(height);
    // Flattened, its buttons would still take Tab and act unseen.
    slot->setVisible(height > 0);
}

void RevisionDetailsController::updateHeaderHeight(const RevisionDiffTarget& target)
{
    const bool single = isSingleRevision(target);
    // The nominal heights, or what the header needs when its fonts are larger.
    const int nominal = single ? singleRevisionHeaderHeight : twoRevisionsHeaderHeight;
    // Decided before the header is measured, because the button's presence can change the height
    // it needs.
    headerController_->swapRevisionsButton()->setVisible(!single && mode_ != RevisionDetailsControllerMode::aiReview);
    // Rows shown or hidden just now count only once the layout has taken them in.
    headerController_->layout()->invalidate();
    headerController_->layout()->activate();
    setHeaderHeight(std::max(nominal, headerController_->sizeHint().height()));
}

void RevisionDetailsController::updateSeparateWindowButton()
{
    const bool ownWindow =
        mode_ == RevisionDetailsControllerMode::detachedWindow || mode_ == RevisionDetailsControllerMode::aiReview;
    // Only a single commit or a range can be opened in its own window, and the button is pointless
    // where the pane already has one.
    const bool separable = target_ && (isSingleRevision(*target_) ||
                                       dynamic_cast<const RevisionDiffTarget::Range*>(target_.get()));
    separateWindowButton_->setVisible(!ownWindow && separable);
}

void RevisionDetailsController::showInSeparateWindow()
{
    if (!target_)
        return;
    // The file focused in the Changes tab is selected in the new window too.
    const FileListViewItem* focused = activeTab_ == changesTab ? changesTab_->focusedItem() : nullptr;
    ShowRevisionInSeparateWindow::execute(CommandSupport::hostOf(repositoryController_), target_,
                                          focused && !focused->isDirectory() ? std::optional(focused->path())
                                                                             : std::nullopt);
}

void RevisionDetailsController::showChanges(const QString& file)
{
    // Works on details already delivered and starts no load; before the first success the call is
    // ignored. The tab is filled before the file is selected in it.
    if (!gitModule_ || !fullRevisionDetails_ || !target_)
        return;
    activateChangesTab();
    changesTab_->show(gitModule_, fullRevisionDetails_, target_);
    changesTab_->selectFile(file);
}

void RevisionDetailsController::showInFileTree(const QString& path)
{
    if (!gitModule_ || !fullRevisionDetails_ || !target_)
        return;
    // Uses activate() and not activateFileTreeTab(), which would start a load and fill the tab a
    // second time after the path has been revealed.
    activate(fileTreeTab);
    fileTreeTab_->show(gitModule_, fullRevisionDetails_, target_);
    fileTreeTab_->reveal(path);
}

} // namespace krel
