/*
 * Runs the push sheet: it loads the remotes and branches, keeps its pop-ups consistent with each
 * other and schedules the push. Data arrives in apply, which fills the lists and then the pop-ups;
 * a change of branch or remote drops the custom target and rebuilds targetMenu_ through
 * updateRemoteBranches. The pop-up rows are indexes into remotes_, localBranches_ and
 * targetMenu_.entries, so rows and lists have to change together. submit reads the same selection,
 * and asks for confirmation first when a forced push to a branch could discard commits.
 */
#include "Commands/Remote/Push/PushWindowController.h"

#include "Appearance/Theme.h"
#include "Commands/CommandSupport.h"
#include "Commands/Remote/PushJobResult.h"
#include "Git/Commands/Remotes/Push.h"
#include "Git/Commands/Submodules/UnpushedSubmodules.h"
#include "Git/Refs/NewNameCheck.h"
#include "Git/Repository/SubmoduleStorage.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Commands/Remote/Push/AddCustomRefspecController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/LossConfirmation.h"
#include "platform/Log.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>

namespace krel {

const QString PushWindowController::forcePushToolTip = QStringLiteral(
    "Overwrite the remote branch even if it's not an ancestor of the local branch.\n"
    "- Force push is required for rebase of already published branch.\n"
    "- Blindly using force push can be dangerous as you can overwrite other users' commits.\n"
    "- Krel always uses --force-with-lease which protects from race conditions.");

namespace {

// Lays the widgets out from left to right in a new container, which becomes their parent; the
// stretch at the end takes up the spare width. Hiding the container therefore hides everything in
// it.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* container = new QWidget(parent);
    auto* layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets) {
        widget->setParent(container);
        layout->addWidget(widget);
    }
    layout->addStretch(1);
    return container;
}

} // namespace

PushWindowController::PushWindowController(SheetHost& host, RemotePtr remote,
                                           LocalBranchPtr localBranch, QWidget* parent)
    : RemoteSheet(host, parent), remoteToSelect_(std::move(remote)),
      localBranchToSelect_(std::move(localBranch))
{
    setWindowTitle(tr("Push"));
    QFormLayout* form = makeForm();
    branchesPopUpButton = makePopUp();
    remotesPopUpButton = makePopUp();
    remoteBranchesPopUpButton = makePopUp();
    // updateRemoteBranches casts the model back to QStandardItemModel to set icons and flags row
    // by row, so this pop-up must keep this model type.
    remoteBranchesPopUpButton->setModel(new QStandardItemModel(remoteBranchesPopUpButton));
    trackCheckBox = new QCheckBox(tr("Track this branch"), contentView());
    pushAllTagsCheckBox = new QCheckBox(tr("Push all tags"), contentView());
    forcePushCheckBox = new QCheckBox(tr("Force push"), contentView());
    forcePushWarningIcon = new QLabel(contentView());
    forcePushWarningIcon->setPixmap(Theme::image(Theme::shared().resourceCaution).pixmap(16, 16));
    forcePushWarningIcon->setToolTip(forcePushToolTip);
    forcePushWarningIcon->setAccessibleName(tr("Caution"));
    forcePushWarningIcon->setAccessibleDescription(forcePushToolTip);
    forcePushWarningIcon->hide();
    form->addRow(tr("Push branch:"), branchesPopUpButton);
    remotesView = row(contentView(), {remotesPopUpButton.data()});
    form->addRow(tr("To remote:"), remotesView);
    // The row's label names the row, not the pop-up in it: a screen reader would read only the
    // chosen remote, and nothing before the remotes are loaded.
    remotesPopUpButton->setAccessibleName(tr("To remote"));
    form->addRow(tr("As:"), remoteBranchesPopUpButton);
    trackView = row(contentView(), {trackCheckBox.data()});
    form->addRow(QString(), trackView);
    form->addRow(QString(), pushAllTagsCheckBox);
    form->addRow(QString(), row(contentView(), {forcePushCheckBox.data(), forcePushWarningIcon.data()}));
    submitButton->setText(tr("Push"));

    // QComboBox::activated comes from the user's choice and not from setCurrentIndex, so filling
    // the pop-ups in apply does not run these handlers. A custom target belongs to the branch and
    // remote it was entered for, hence the reset before the menu is rebuilt.
    connect(branchesPopUpButton, &QComboBox::activated, this, [this] {
        updateTrackOption(true);
        customRefspec_.reset();
        updateRemoteBranches();
    });
    connect(remotesPopUpButton, &QComboBox::activated, this, [this](int index) {
        // Choosing the row that adds a remote is not a choice of remote: the handler stops here,
        // and the sheet reloads through the callback.
        if (openAddRemoteIfChosen(remotesPopUpButton, remotes_, index, [this] { reloadData(); }))
            return;
        customRefspec_.reset();
        updateRemoteBranches();
    });
    connect(remoteBranchesPopUpButton, &QComboBox::activated, this, &PushWindowController::targetActivated);
    connect(remoteBranchesPopUpButton, &QComboBox::currentIndexChanged, this, &PushWindowController::showTargetProblem);
    // Every change of the box, by click, key or program, shows its warning or hides it.
    connect(forcePushCheckBox, &QCheckBox::toggled, forcePushWarningIcon, &QWidget::setVisible);
    // The filter goes on the sheet and on its focusable controls so that the F key works wherever
    // the focus is. This has to come after the controls are created, since findChildren sees just
    // the ones that exist now.
    installEventFilter(this);
    for (QWidget* control : findChildren<QWidget*>())
        if (control->focusPolicy() != Qt::NoFocus)
            control->installEventFilter(this);
    reloadData();
}

void PushWindowController::reloadData()
{
    loadBranches([this](Branches branches) { apply(std::move(branches)); });
}

// Reads remotes_, so it is meaningful once apply has stored the new list. With fewer than two
// remotes there is nothing to choose between and the result is empty; submit likewise records a
// recent remote from two remotes up.
QString PushWindowController::recentRemoteName() const
{
    if (remotes_.size() < 2 || !document() || !document()->gitModule())
        return {};
    return document()->gitModule()->settings().values().recentRemote.value_or(QString());
}

// Also runs after a remote has been added, so it starts by putting the options back to their
// defaults: tracking on, tags as last used, force off. The lists must be stored before the pop-ups
// are filled, because the selection helpers look rows up in them.
void PushWindowController::apply(Branches branches)
{
    hideStatus();
    remotesPopUpButton->clear();
    branchesPopUpButton->clear();
    trackCheckBox->setChecked(true);
    pushAllTagsCheckBox->setChecked(UserDefaults::standard().value(PreferenceKey::pushSheetPushAllTags));
    forcePushCheckBox->setChecked(false);
    // The two pop-ups are already empty here, so selectedRemote and selectedLocalBranch return
    // null and the submit button cannot be enabled by stale lists.
    if (branches.error) {
        endWithError(*branches.error);
        updateSubmitButton();
        return;
    }
    remotes_ = std::move(branches.remotes);
    pushRemotes_ = std::move(branches.pushRemotes);
    localBranches_ = std::move(branches.localBranches);
    allRemoteBranches_ = std::move(branches.remoteBranches);
    LocalBranchPtr active;
    for (const LocalBranchPtr& local : localBranches_) {
        if (local->isActive()) {
            active = local;
            break;
        }
    }
    QString pushRemote, upstreamRemote;
    if (active) {
        pushRemote = pushRemotes_.of(active->name());
        if (const RemoteBranchPtr upstream = PushTargetMenu::upstream(allRemoteBranches_, *active))
            upstreamRemote = upstream->remote();
    }
    // The row goes with its label: a lone "To remote:" named nothing.
    if (auto* form = qobject_cast<QFormLayout*>(contentView()->layout()))
        form->setRowVisible(remotesView, remotes_.size() != 1);
    // The first name that matches a loaded remote wins: the requested remote, the active branch's
    // push remote, its upstream's remote, the recent one, then "origin". With remotes "origin" and
    // "fork" and a push remote "fork", the index becomes 1 and the later "origin" is ignored. If
    // nothing matches, the first remote is taken.
    int remote = -1;
    for (const QString& name : {remoteToSelect_ ? remoteToSelect_->name() : QString(), pushRemote, upstreamRemote,
                                recentRemoteName(), QStringLiteral("origin")}) {
        if (remote < 0 && !name.isEmpty())
            remote = indexOfRemote(remotes_, name);
    }
    if (remote < 0 && !remotes_.empty())
        remote = 0;
    fillRemotesOfferingAdd(remotesPopUpButton, remotes_, remote);

    for (const LocalBranchPtr& local : localBranches_)
        branchesPopUpButton->addItem(branchIcon(), local->name());
    int branch = -1;
    // The requested branch comes before the active one. They are compared by name because the
    // requested object may come from an earlier load and need not be the same pointer; if neither
    // is found, the first branch is used.
    for (const LocalBranchPtr& wanted : {localBranchToSelect_, active}) {
        for (int i = 0; wanted && branch < 0 && i < localBranches_.size(); ++i) {
            if (localBranches_[i]->name() == wanted->name())
                branch = i;
        }
    }
    if (branch < 0 && !localBranches_.isEmpty())
        branch = 0;
    branchesPopUpButton->setCurrentIndex(branch);
    // false keeps the remote chosen above. The target menu is rebuilt afterwards, because it
    // depends on both the branch and the remote.
    updateTrackOption(false);
    updateRemoteBranches();
    checkSubmodules();
    markLoaded();
}

// Null for an empty pop-up, whose index is -1, and for a row past the end of remotes_. The pointer
// is borrowed from remotes_, so it must not be kept across a reload.
const Remote* PushWindowController::selectedRemote() const
{
    const int index = remotesPopUpButton->currentIndex();
    return index >= 0 && size_t(index) < remotes_.size() ? remotes_[size_t(index)].get() : nullptr;
}

const LocalBranch* PushWindowController::selectedLocalBranch() const
{
    const int index = branchesPopUpButton->currentIndex();
    return index >= 0 && index < localBranches_.size() ? localBranches_[index].get() : nullptr;
}

// Adapts the options to the selected branch. With selectRemote, used when the user picks another
// branch, it also moves the remote pop-up to the remote that suits that branch.
void PushWindowController::updateTrackOption(bool selectRemote)
{
    const LocalBranch* branch = selectedLocalBranch();
    if (!branch)
        return;
    // A branch that already has an upstream has nothing to set up, so the box is unchecked as well
    // as hidden. A branch without one is offered tracking, and a force choice made for another
    // branch is dropped.
    if (branch->upstreamFullReference()) {
        trackCheckBox->setChecked(false);
        trackView->hide();
    } else {
        trackCheckBox->setChecked(true);
        trackView->show();
        forcePushCheckBox->setChecked(false);
    }
    if (!selectRemote)
        return;
    int remote = -1;
    // Same rule as in apply, but without the requested remote and with the names taken from the
    // newly selected branch.
    for (const QString& name : {pushRemotes_.of(branch->name()), branch->upstreamRemoteName().value_or(QString()),
                                recentRemoteName(), QStringLiteral("origin")}) {
        if (remote < 0 && !name.isEmpty())
            remote = indexOfRemote(remotes_, name);
    }
    if (remote < 0 && !remotes_.empty())
        remote = 0;
    // Setting the index from code does not emit activated, so the caller has to rebuild the target
    // menu itself.
    if (remote >= 0)
        remotesPopUpButton->setCurrentIndex(remote);
}

// Rebuilds the "As:" pop-up from the selected remote, the selected branch and customRefspec_.
// Without a remote, both the rows and targetMenu_ end up empty and just the submit button is
// updated.
void PushWindowController::updateRemoteBranches()
{
    auto* model = static_cast<QStandardItemModel*>(remoteBranchesPopUpButton->model());
    model->clear();
    targetMenu_ = {};
    const Remote* remote = selectedRemote();
    if (!remote) {
        updateSubmitButton();
        return;
    }
    QList<RemoteBranchPtr> branches;
    for (const RemoteBranchPtr& branch : allRemoteBranches_) {
        if (branch->remote() == remote->name())
            branches.append(branch);
    }
    const LocalBranch* local = selectedLocalBranch();
    // Only a push remote other than the upstream's makes git push the branch under its own name.
    const bool pushRemote = local && pushRemotes_.of(local->name()) == remote->name() &&
                            local->upstreamRemoteName() != remote->name();
    // Stored before the rows are inserted: a change of the current row runs showTargetProblem,
    // which looks the destination up in targetMenu_ by row number.
    targetMenu_ = PushTargetMenu::build(*remote, local, branches, customRefspec_, pushRemote);
    const QIcon icon = branchIcon();
    QList<QStandardItem*> items;
    items.reserve(qsizetype(targetMenu_.entries.size()));
    // One row per entry, separators included, keeps row numbers equal to entry indexes.
    for (const PushTargetMenu::Entry& entry : targetMenu_.entries) {
        auto* item = new QStandardItem(entry.title);
        switch (entry.kind) {
        case PushTargetMenu::Kind::separator:
            // What QComboBox::insertSeparator makes.
            item->setData(QStringLiteral("separator"), Qt::AccessibleDescriptionRole);
            // Without flags the row can be neither selected nor enabled, so it cannot become a
            // target.
            item->setFlags(Qt::NoItemFlags);
            break;
        case PushTargetMenu::Kind::proposal:
        case PushTargetMenu::Kind::branch:
            item->setIcon(icon);
            break;
        case PushTargetMenu::Kind::custom:
            // The branch icon is left out when the title is the full reference itself, as with
            // "refs/for/main". A target entered as "topic" is titled "origin/topic" while its
            // destination is "refs/heads/topic", so it gets the icon.
            if (!entry.destination.startsWith(QLatin1String("refs/")) || entry.title != entry.destination)
                item->setIcon(icon);
            break;
        case PushTargetMenu::Kind::customAction:
            break;
        }
        items.append(item);
    }
    model->appendColumn(items);
    if (targetMenu_.selected >= 0)
        remoteBranchesPopUpButton->setCurrentIndex(targetMenu_.selected);
    // Called explicitly because currentIndexChanged stays silent when the new menu selects the
    // same row number as the old one, although the destination may differ.
    showTargetProblem();
}

// Separators and the custom action have an empty destination. For them, and when no row is
// current, the local branch's own name is used, so "main" gives "refs/heads/main"; without a
// branch the result is empty.
QString PushWindowController::chosenDestination() const
{
    const int target = remoteBranchesPopUpButton->currentIndex();
    if (target >= 0 && size_t(target) < targetMenu_.entries.size() &&
        !targetMenu_.entries[size_t(target)].destination.isEmpty())
        return targetMenu_.entries[size_t(target)].destination;
    const LocalBranch* branch = selectedLocalBranch();
    return branch ? "refs/heads/" + branch->name() : QString();
}

QStringList PushWindowController::remoteBranchNames() const
{
    QStringList names;
    for (const RemoteBranchPtr& branch : allRemoteBranches_)
        names.append(branch->fullReference());
    return names;
}

// No remote or no branch is not reported as a problem of the target; isInputValid checks for those
// separately.
std::optional<QString> PushWindowController::targetProblem() const
{
    const Remote* remote = selectedRemote();
    if (!remote || !selectedLocalBranch())
        return std::nullopt;
    return pushDestinationProblem(remote->name(), chosenDestination(), remoteBranchNames());
}

// showingTargetProblem_ records that the status line holds this method's message, so a valid
// target clears that message but leaves others, such as the submodule warning, in place.
void PushWindowController::showTargetProblem()
{
    if (const auto problem = targetProblem()) {
        setStatus(SheetStatus::error, *problem);
        showingTargetProblem_ = true;
    } else if (showingTargetProblem_) {
        hideStatus();
        showingTargetProblem_ = false;
    }
    updateSubmitButton();
}

void PushWindowController::targetActivated(int index)
{
    if (index < 0 || size_t(index) >= targetMenu_.entries.size() ||
        targetMenu_.entries[size_t(index)].kind != PushTargetMenu::Kind::customAction)
        return;
    // Moves the pop-up back to the preselected entry first, so that it does not rest on the action
    // row, which has no destination, while the custom sheet is open.
    remoteBranchesPopUpButton->setCurrentIndex(targetMenu_.selected);
    showCustomRefspecSheet();
}

void PushWindowController::showCustomRefspecSheet()
{
    const Remote* remote = selectedRemote();
    const LocalBranch* branch = selectedLocalBranch();
    if (!remote || !branch || !document() || !document()->gitModule())
        return;
    const GitModulePtr module = document()->gitModule();
    // Starts from the custom target last saved for this repository, or from the branch name if
    // there is none.
    auto* sheet = new AddCustomRefspecController(
        remote->name(), module->settings().values().pushLastCustomRefspec.value_or(branch->name()), remoteBranchNames());
    QPointer<PushWindowController> self(this);
    // The connection holds the module weakly so that an open sheet does not keep it alive; the
    // handler does nothing if the module or this sheet is gone by then.
    std::weak_ptr<GitModule> weakModule = module;
    connect(sheet, &KrelSheetController::sheetEnded, this, [self, weakModule](KrelSheetController* ended) {
        const GitModulePtr module = weakModule.lock();
        if (!self || !module)
            return;
        const std::optional<QString> value = static_cast<AddCustomRefspecController*>(ended)->outRefspec;
        self->customRefspec_ = value;
        module->settings().modify([&value](RepositorySettings::Values& values) { values.pushLastCustomRefspec = value; });
        RepositorySettings::save(*module);
        // build puts the new custom target into the menu and preselects it, so the rebuild is what
        // makes the entered value take effect.
        self->updateRemoteBranches();
    });
    sheet->showSheet(this);
    emit customRefspecSheetShown(sheet);
}

bool PushWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // F toggles the force box wherever the keys are in the sheet: the branch pop-up, which has
    // them as the sheet opens, would take it to pick a branch by its first letter.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is ignored, but any other modifier lets the key through, so Shift+F or
        // Ctrl+F still reach the control. Returning true consumes a plain F.
        if (key->key() == Qt::Key_F && !(key->modifiers() & ~Qt::KeypadModifier)) {
            forcePushCheckBox->setChecked(!forcePushCheckBox->isChecked());
            return true;
        }
    }
    return RemoteSheet::eventFilter(watched, event);
}

bool PushWindowController::isInputValid() const
{
    return selectedRemote() && selectedLocalBranch() && !targetProblem();
}

void PushWindowController::submit()
{
    const int remoteIndex = remotesPopUpButton->currentIndex();
    const int branchIndex = branchesPopUpButton->currentIndex();
    if (!isInputValid() || !document() || !document()->gitModule())
        return;
    // isInputValid has confirmed that both indexes are within their lists, so neither access needs
    // a further check.
    const RemotePtr remote = remotes_[size_t(remoteIndex)];
    const LocalBranchPtr branch = localBranches_[branchIndex];
    const QString destination = chosenDestination();
    git::remotes::PushOptions options;
    options.tags = pushAllTagsCheckBox->isChecked();
    options.forceWithLease = forcePushCheckBox->isChecked();
    options.setUpstream = !branch->upstreamFullReference() && trackCheckBox->isChecked();
    // Skips the 11 characters of "refs/heads/": "refs/heads/main" on "origin" becomes
    // "refs/remotes/origin/main". The result has a meaning just for destinations under
    // "refs/heads/", so its uses below are guarded by that prefix.
    const QString tracking = "refs/remotes/" + remote->name() + "/" + destination.mid(11);
    if (options.forceWithLease) {
        // The lease is what this sheet showed: a fetch since then does not make a foreign
        // commit fair game.
        QString expected;
        for (const RemoteBranchPtr& known : allRemoteBranches_) {
            if (destination.startsWith(QLatin1String("refs/heads/")) && known->fullReference() == tracking)
                expected = known->sha().hexString();
        }
        // In git's lease syntax this is the reference, a colon and the expected commit. An empty
        // commit, left when the loaded list has no such branch, means the reference must not exist
        // yet on the remote.
        options.lease = destination + ":" + expected;
    }
    UserDefaults::standard().set(PreferenceKey::pushSheetPushAllTags, options.tags);
    const GitModulePtr module = document()->gitModule();
    if (remotes_.size() >= 2) {
        module->settings().modify([&remote](RepositorySettings::Values& values) { values.recentRemote = remote->name(); });
        RepositorySettings::save(*module);
    }
    // Always named: a refspec without one goes where the branch's upstream is, not to the
    // target the menu showed.
    const std::optional<QString> explicitDestination = destination;
    const QString name = "Push '" + branch->name() + "'";
    // The values are captured now, so a push that starts after the confirmation sends the branch,
    // target and options that were submitted, even if the controls have changed since.
    const auto push = [this, name, module, remote, branch, explicitDestination, options] {
        runWhileShown(module,
                      {name,
                       [module, remote, branch, explicitDestination, options](const std::shared_ptr<JobMonitor>& monitor) {
                           return git::remotes::push(*module, *remote, *branch, nullptr, explicitDestination, options,
                                                     monitor);
                       },
                       PushJobResult::pushCompletion(remote, PushJobResult::pushedText(branch->name())),
                       Job::foreground | Job::sendsToRemote});
    };
    // The question about lost commits compares against a remote-tracking branch, which exists for
    // destinations under "refs/heads/" alone; other pushes start at once.
    if (!options.forceWithLease || !destination.startsWith(QLatin1String("refs/heads/"))) {
        push();
        return;
    }
    // The server's commits the pushed one lacks are named before the push discards them.
    submitButton->setEnabled(false);
    const auto answered = [self = QPointer(this)] {
        if (self)
            self->submitButton->setEnabled(self->isInputValid());
    };
    // The tracking reference stands for what the server loses and the local branch's commit for
    // what replaces it. Cutting the 13 characters of "refs/remotes/" leaves a readable
    // "origin/main" for the text.
    LossConfirmation::askUnlessNothingLost(
        this,
        LossConfirmation::assessment(module,
                                     {.kind = git::loss::StepKind::forcePush,
                                      .takenReferences = {tracking},
                                      .newTips = {branch->sha().hexString()},
                                      .remote = remote->name()},
                                     {"Force pushing '" + branch->name() + "'", tr("Force Push"), {},
                                      "'" + tracking.mid(13) + "' on the server"}),
        push, [this](const ResultError& error) { setStatus(SheetStatus::error, error.description()); }, answered);
}

// Looks for submodule commits that were not pushed, for the branch selected after loading, and
// shows a warning without blocking the push.
void PushWindowController::checkSubmodules()
{
    if (submoduleCheckStarted_)
        return;
    const LocalBranch* branch = selectedLocalBranch();
    if (!branch || !document() || !document()->gitModule() ||
        !document()->repositoryData() || !document()->repositoryData()->submodules)
        return;
    QStringList paths;
    for (const Submodule& submodule : document()->repositoryData()->submodules->items)
        paths << submodule.path;
    const std::shared_ptr<JobQueue> queue = document()->jobQueue();
    if (paths.isEmpty() || !queue)
        return;
    // Set after the checks above, so a load that finds the data incomplete leaves the check open
    // for the next one, while a started check is not repeated.
    submoduleCheckStarted_ = true;
    QPointer<PushWindowController> self(this);
    queue->schedule(std::make_shared<Job>(
        QStringLiteral("Check unpushed submodules"), 0,
        [self, module = document()->gitModule(), sha = branch->sha(), paths](const std::shared_ptr<JobMonitor>&) {
            auto found = std::make_shared<GitResult<QStringList>>(
                git::submodules::unpushed(*module, sha, paths));
            // The job hands its result to the application object's thread, and self is
            // dereferenced there and not in the job, since the sheet may be destroyed while git
            // runs. A failed check is just logged; of several submodules found, the first is
            // named.
            QMetaObject::invokeMethod(qApp, [self, found] {
                if (!self)
                    return;
                if (!found->ok())
                    logWarning("Checking unpushed submodules failed: " + found->error().description());
                else if (!found->value().isEmpty())
                    self->setStatus(SheetStatus::warning,
                                    "Submodule '" + found->value().front() + "' contains unpushed changes");
            }, Qt::QueuedConnection);
        }));
}

} // namespace krel
