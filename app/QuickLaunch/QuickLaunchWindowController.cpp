/*
 * Runs the quick-launch palette, from typed query to executed entry. An edit schedules a short
 * delayed refresh; the refresh picks a provider for the argument being asked for, filters it,
 * hands its items to the model and selects the first selectable row. Return or a mouse press sends
 * a row to executeItem, which completes an argument, opens a repository or makes a command
 * current. The chosen command runs only after the palette has closed, so whatever outlives the
 * palette is copied or held by guarded pointers. Key presses arrive through an application-wide
 * event filter, while focus stays in the query field.
 */
#include "QuickLaunch/QuickLaunchWindowController.h"

#include "Widgets/Accessibility/AccessibleRoles.h"

#include "Commands/CommandSupport.h"

#include "Jobs/OffInterface.h"
#include "Git/Commands/Repository/Repository.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "Git/RepositoryList/RepositoryScan.h"
#include "QuickLaunch/Providers/DefaultCommandProvider.h"
#include "QuickLaunch/Providers/GitFlowBranchProvider.h"
#include "QuickLaunch/Providers/ReferenceCommandProvider.h"
#include "QuickLaunch/Providers/RepositoryFileCommandProvider.h"
#include "QuickLaunch/Providers/WorkspaceCommandProvider.h"
#include "QuickLaunch/QuickLaunchListModel.h"
#include "QuickLaunch/QuickLaunchRowDelegate.h"
#include "RepositoryManager/MissingRepositoryAlert.h"
#include "RepositoryTab/RepositoryController.h"
#include "Widgets/Views/InputEventHandlerTableView.h"
#include "Window/KrelWindowController.h"
#include "Window/WindowManager.h"
#include "platform/Log.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

namespace krel {

namespace {

// Compared with the titles of command items when the palette opens on checkout; if no title equals
// it, the palette simply stays on its ordinary list.
const QString checkoutCommandTitle = QStringLiteral("Checkout Branch");

// Only spaces and tabs: other white space is part of what was typed.
QString trimmedQuery(const QString& text)
{
    // Both ends move inwards until they meet a character that is not blank, so a tab, "my branch"
    // and two spaces become "my branch" with the inner space kept. Text of blanks only ends with
    // start equal to end and gives an empty string.
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

} // namespace

// Without a tab the palette has no parent, window manager or repository, and the later steps check
// for each. The provider starts as a DummyCommandProvider because refreshing asks the current
// provider for its type, so the pointer must never be null.
QuickLaunchWindowController::QuickLaunchWindowController(KrelWindowController* mainTab, bool showCheckout,
                                                         RepositoryList& repositories)
    : QWidget(mainTab ? mainTab->window() : nullptr, Qt::Tool | Qt::FramelessWindowHint),
      repositories_(repositories), mainTab_(mainTab), windows_(mainTab ? mainTab->windowManager() : nullptr),
      repositoryController_(mainTab ? mainTab->repositoryController() : nullptr),
      refreshCommandListAction_(0.1, [this](const bool&) { refreshCommandList(); }),
      commandProvider_(std::make_unique<DummyCommandProvider>()), showCheckout_(showCheckout)
{
    setObjectName(QStringLiteral("QuickLaunchWindow"));
    setWindowTitle(tr("Quick Launch"));
    // Qt deletes the closed widget later, from the event loop, so code that follows close() in the
    // same call still runs on a live object.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 400);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    commandTextField_ = new CommandTextField(this);
    connect(commandTextField_, &CommandTextField::runRequested, this, &QuickLaunchWindowController::runCommand);
    connect(commandTextField_, &CommandTextField::previousItemRequested, this, &QuickLaunchWindowController::selectPreviousItem);
    connect(commandTextField_, &CommandTextField::nextItemRequested, this, &QuickLaunchWindowController::selectNextItem);
    connect(commandTextField_, &CommandTextField::refreshRequested, this, &QuickLaunchWindowController::refreshCommandListNow);
    // Typing goes through the delay so that a burst of keystrokes filters once; refreshRequested
    // above skips the delay.
    connect(commandTextField_, &CommandTextField::queryEdited, this, &QuickLaunchWindowController::scheduleRefreshCommandList);
    layout->addWidget(commandTextField_);

    model_ = new QuickLaunchListModel(this);
    tableView_ = new InputEventHandlerTableView(this);
    tableView_->setObjectName(QStringLiteral("quickLaunchTable"));
    tableView_->setAccessibleName(tr("Results"));
    tableView_->setModel(model_);
    tableView_->setItemDelegate(new QuickLaunchRowDelegate(tableView_));
    tableView_->horizontalHeader()->hide();
    tableView_->horizontalHeader()->setStretchLastSection(true);
    tableView_->verticalHeader()->hide();
    tableView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows start at the height of an ordinary entry, which leaves refreshCommandList to correct
    // only those that differ.
    tableView_->verticalHeader()->setDefaultSectionSize(QuickLaunchRowDelegate::rowHeight);
    tableView_->setShowGrid(false);
    tableView_->setFrameShape(QFrame::NoFrame);
    tableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView_->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click must not take the focus from the query field, where typing and the arrow keys are
    // handled.
    tableView_->setFocusPolicy(Qt::NoFocus);
    // Acts on the press itself, with Ctrl passed on as commandKey, which matters only for
    // repository rows.
    connect(tableView_, &InputEventHandlerTableView::rowPressed, this,
        [this](QMouseEvent* event, int row) { executeItem(row, event->modifiers() & Qt::ControlModifier); });
    // The first click already acted, and the list under the pointer may now be another one.
    connect(tableView_, &InputEventHandlerTableView::rowDoubleClicked, this, [] {});
    layout->addWidget(tableView_, 1);
    noResultsLabel_ = new QLabel(tr("No Results"), this);
    noResultsLabel_->setObjectName(QStringLiteral("noResultsLabel"));
    noResultsLabel_->setAlignment(Qt::AlignCenter);
    // Disabled only to get the muted text colour; the label takes no input.
    noResultsLabel_->setEnabled(false);
    noResultsLabel_->hide();
    layout->addWidget(noResultsLabel_, 1);
}

QuickLaunchWindowController::~QuickLaunchWindowController()
{
    if (monitoringKeys_)
        qApp->removeEventFilter(this);
}

// The fill at the end does not wait for the activation event. The filter is installed once even if
// the palette is shown again, and the destructor relies on the same flag to remove it.
void QuickLaunchWindowController::showWindow()
{
    rescanSourceFoldersIfNeeded();
    show();
    raise();
    activateWindow();
    // Keys are watched from the start: activation may come late or, on some platforms, never.
    if (!monitoringKeys_) {
        qApp->installEventFilter(this);
        monitoringKeys_ = true;
    }
    refreshCommandListNow();
    commandTextField_->queryTextField()->setFocus();
}

// Gives -1 when nothing is selected; the callers count on that value in their arithmetic.
int QuickLaunchWindowController::selectedRow() const
{
    const QModelIndexList rows = tableView_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// With the rows header, A, header, B, starting at 2 going forward selects B, while starting at 0
// going backward runs off the list. In that case the result is false and the selection stays as it
// was, which lets callers try again from the other end.
bool QuickLaunchWindowController::selectSelectableRow(int row, bool forward)
{
    if (row < 0)
        return false;
    const int count = model_->rowCount();
    while (row >= 0 && row < count && !model_->item(row)->isSelectable())
        row += forward ? 1 : -1;
    if (row < 0 || row >= count)
        return false;
    tableView_->selectRow(row);
    tableView_->scrollTo(model_->index(row, 0));
    // The keys stay in the query: the chosen row is read out from there.
    const CommandProviderItem& item = *model_->item(row);
    accessibility::announce(this, item.secondaryTitle.isEmpty() ? item.title : item.title + QStringLiteral(", ") + item.secondaryTitle);
    return true;
}

// Wraps to the end: with A selected at row 1 under a header, the search starts at 0, skips the
// header, leaves the list and begins again at the last row. With no selection the start is -2,
// which is refused at once, and the last selectable row is taken too.
void QuickLaunchWindowController::selectPreviousItem()
{
    if (!selectSelectableRow(selectedRow() - 1, false))
        selectSelectableRow(model_->rowCount() - 1, false);
}

// Wraps to the top after the last selectable row, and starts there when nothing is selected.
void QuickLaunchWindowController::selectNextItem()
{
    const int selected = selectedRow();
    if (selected < 0 || !selectSelectableRow(selected + 1, true))
        selectSelectableRow(0, true);
}

void QuickLaunchWindowController::scheduleRefreshCommandList()
{
    // The value is ignored by the action's callback; only the delay matters.
    refreshCommandListAction_.schedule(true);
}

void QuickLaunchWindowController::refreshCommandListNow()
{
    // Cancelled first, or the pending refresh would run again shortly after and move the selection
    // back to the first row.
    refreshCommandListAction_.cancel();
    refreshCommandList();
}

// Null means that the current provider stays, so further typing only filters the list it already
// has. A new provider is made when the kind of argument being asked for changes.
std::unique_ptr<CommandProvider>
QuickLaunchWindowController::makeCommandProvider(const std::optional<CommandDescriptor::Argument>& argument)
{
    using Type = CommandDescriptor::ArgumentType;
    RepositoryController* controller = repositoryController_;
    const RepositoryDataPtr data = controller ? controller->document()->repositoryData() : nullptr;
    if (!argument) {
        // Keeping the existing default provider means that a caller who needs it rebuilt must
        // replace it first, as the rescan callback does.
        if (dynamic_cast<DefaultCommandProvider*>(commandProvider_.get()))
            return nullptr;
        return std::make_unique<DefaultCommandProvider>(data.get(), repositories_);
    }
    if (argument->type == commandProvider_->type())
        return nullptr;
    // The one argument that needs no repository.
    if (argument->type == Type::workspace)
        return std::make_unique<WorkspaceCommandProvider>(windows_ ? windows_->session.workspaces : QList<Workspace>());
    if (!data || !controller->document()->gitModule())
        return nullptr;
    switch (argument->type) {
    case Type::defaultType:
        return std::make_unique<DefaultCommandProvider>(data.get(), repositories_);
    case Type::repositoryFile: {
        auto files = std::make_unique<RepositoryFileCommandProvider>(controller->document()->gitModule());
        // The files arrive later, when another provider may already be in place, so the signal
        // refreshes the list only while its sender is still current. The refresh keeps this
        // provider, since its type matches the argument, and filters it with the query as it is by
        // then.
        connect(files.get(), &RepositoryFileCommandProvider::loaded, this, [this, provider = files.get()] {
            if (commandProvider_.get() == provider)
                refreshCommandListNow();
        });
        return files;
    }
    case Type::reference:
    case Type::tag:
    case Type::branch:
    case Type::localBranch:
    case Type::remoteBranch:
        if (!data->references)
            return nullptr;
        return std::make_unique<ReferenceCommandProvider>(data->references->items(),
                                                          data->references->pinnedReferences(), *argument);
    // Workspaces were answered before the switch; the label is here so that it names the type. The
    // git-flow kinds need both settings and references, and get a DummyCommandProvider without
    // them: null would leave the previous argument's list on screen.
    case Type::workspace:
    case Type::gitflowFeature:
    case Type::gitflowHotfix:
    case Type::gitflowRelease:
        if (!data->gitFlowSettings || !data->references)
            return std::make_unique<DummyCommandProvider>();
        return std::make_unique<GitFlowBranchProvider>(data->references->items(), *data->gitFlowSettings,
                                                       argument->type);
    }
    return nullptr;
}

// The provider is settled before filtering, because the query applies to the list of the argument
// now being asked for. The selection always restarts at the first selectable row, so a refresh
// drops whatever the user had moved to.
void QuickLaunchWindowController::refreshCommandList()
{
    if (std::unique_ptr<CommandProvider> provider = makeCommandProvider(commandTextField_->currentArgument()))
        commandProvider_ = std::move(provider);
    // Blanks around the query do not count for filtering, but the model receives the untrimmed
    // text.
    commandProvider_->filter(trimmedQuery(commandTextField_->text()));
    const std::vector<CommandProviderItem>& items = commandProvider_->items();
    model_->reset(commandProvider_->sharedItems(), commandTextField_->text());
    // Exactly one of the table and the label is visible, so they share the same place in the
    // layout.
    tableView_->setVisible(!items.empty());
    noResultsLabel_->setVisible(items.empty());
    if (items.empty())
        accessibility::announce(this, noResultsLabel_->text());
    // The vertical header keeps its row heights through a model reset, so a row that was a header
    // in the previous list would stay short; only rows whose height is wrong are resized.
    for (size_t row = 0; row < items.size(); ++row) {
        const int height = items[row].kind == CommandProviderItem::Kind::header ? QuickLaunchRowDelegate::headerHeight
                                                                                 : QuickLaunchRowDelegate::rowHeight;
        if (tableView_->rowHeight(int(row)) != height)
            tableView_->setRowHeight(int(row), height);
    }
    if (!showCheckout_) {
        selectSelectableRow(0, true);
        return;
    }
    // Cleared before executeItem, because choosing the command refreshes the list and comes back
    // into this method; a flag still set would choose checkout again.
    showCheckout_ = false;
    const auto checkout = std::find_if(items.begin(), items.end(), [](const CommandProviderItem& item) {
        return item.kind == CommandProviderItem::Kind::command && item.title == checkoutCommandTitle;
    });
    if (checkout != items.end()) {
        // The row number is worked out now: once executeItem has run, the provider may have been
        // replaced and items may refer to a list that is gone. The final selection below therefore
        // goes through the model.
        const int row = int(checkout - items.begin());
        tableView_->selectRow(row);
        executeItem(row, false);
    }
    selectSelectableRow(0, true);
}

// The order of the checks matters. A valid settings command wins over the selected row; after
// that, a command already chosen in the field means the row is a value for its argument, whatever
// kind the item has. Only without such a command do repository and command rows act by themselves.
void QuickLaunchWindowController::executeItem(int row, bool commandKey)
{
    const QString query = commandTextField_->text();
    if (query.startsWith(QStringLiteral("settings ")) && handleSettingsCommand(query)) {
        close();
        return;
    }
    const CommandProviderItem* item = model_->item(row);
    if (!item)
        return;
    if (commandTextField_->commandDescriptor()) {
        // A file item passes its secondary title as the value, other kinds their stored value.
        // Value and title are both taken out of the item before the field is changed.
        const std::any value = item->kind == CommandProviderItem::Kind::file ? std::any(item->secondaryTitle) : item->value;
        const QString title = item->displayTitle();
        commandTextField_->complete(value, title);
        close();
    } else if (item->kind == CommandProviderItem::Kind::repository) {
        // A repository item must carry a QString, since any_cast throws for another type.
        openRepository(std::any_cast<QString>(item->value), commandKey);
        close();
    } else if (item->kind == CommandProviderItem::Kind::command) {
        // The field refreshes the list, which replaces the item.
        const CommandDescriptor descriptor = item->descriptor;
        commandTextField_->setCommandDescriptor(descriptor);
        commandTextField_->queryTextField()->setFocus();
    } else {
        close();
    }
}

// Does nothing without a tab or without a descriptor that has a converter. The converter is copied
// before closing because the descriptor belongs to the field, which goes away with the palette.
void QuickLaunchWindowController::runCommand(const std::vector<std::any>& arguments)
{
    const auto& descriptor = commandTextField_->commandDescriptor();
    if (!mainTab_ || !descriptor || !descriptor->converter)
        return;
    // Runs once the palette is gone and the keys are back on its window, so that what the
    // command opens comes after, in front, with the keys. A repository-manager tab is offered
    // only what needs no repository, and runs it itself.
    auto converter = descriptor->converter;
    close();
    // The timer is bound to the application, not to the palette, which may be deleted first.
    // onRepository records whether there was a controller at this point: if it disappears before
    // the timer fires, the command is dropped instead of being run on the tab as though it had
    // never needed a repository.
    QTimer::singleShot(0, qApp, [converter = std::move(converter), arguments, controller = repositoryController_,
                                 onRepository = bool(repositoryController_), tab = mainTab_] {
        if (controller)
            converter(arguments, CommandSupport::hostOf(controller));
        else if (tab && !onRepository)
            converter(arguments, *tab);
    });
}

// "settings maxCommitCount 500" splits into three parts and stores 500. A second space between
// words adds an empty part, making four, and the line is refused. Every refusal is logged and
// returns false, so the caller goes on as if no settings command had been typed.
bool QuickLaunchWindowController::handleSettingsCommand(const QString& query)
{
    const QStringList parts = query.split(u' ');
    if (parts.size() != 3) {
        logError(QStringLiteral("Cannot parse '") + query + QStringLiteral("' command"));
        return false;
    }
    if (parts[0] != QLatin1String("settings")) {
        logError(QStringLiteral("unsupported command '") + parts[0] + u'\'');
        return false;
    }
    if (parts[1] != QLatin1String("maxCommitCount")) {
        logError(QStringLiteral("unsupported subcommand '") + parts[1] + u'\'');
        return false;
    }
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    bool ok = false;
    // The pattern admits only plain digits with an optional sign. Text that fails it leaves ok
    // false, and so does a number too long for 64 bits, so both end in the same refusal.
    const qlonglong value = integer.match(parts[2]).hasMatch() ? parts[2].toLongLong(&ok) : 0;
    if (!ok) {
        logError(QStringLiteral("Cannot parse integer value in '") + parts[2] + u'\'');
        return false;
    }
    // The revision list reads no fewer than one commit, and no more than it can count.
    if (value < 1 || value > std::numeric_limits<int>::max()) {
        logError(QStringLiteral("maxCommitCount must be between 1 and ") +
                 QString::number(std::numeric_limits<int>::max()) + QStringLiteral(", not ") + parts[2]);
        return false;
    }
    // The range check above makes the narrowing to int lossless.
    UserDefaults::standard().set(PreferenceKey::maxCommitCount, int(value));
    logInfo(QStringLiteral("Changed settings maxCommitCount=") + QString::number(value));
    return true;
}

// The caller closes the palette right afterwards, so the callbacks capture local copies and never
// the palette itself. The tab is a guarded pointer that becomes null if it goes away; the
// repository list is held by reference and must outlive the callbacks.
void QuickLaunchWindowController::openRepository(const QString& path, bool inCurrentWindow)
{
    QPointer<KrelWindowController> tab = mainTab_;
    RepositoryList& repositories = repositories_;
    WindowManager* windows = windows_;
    if (!windows)
        return;
    if (!inCurrentWindow || !tab) {
        windows->openRepository(path, nullptr, [tab, &repositories, path](const WindowManager::OpenResult& result) {
            if (!result.ok())
                showRepositoryOpenFailure(tab, repositories, path, result.error());
        });
        return;
    }
    // With Ctrl the repository is opened first and shown in the present tab only if that
    // succeeded, so a failure leaves the tab's content alone.
    runOffInterface(
        tab, [path] { return git::repository::open(path); },
        [tab, windows, &repositories, path](const GitResult<GitModulePtr>& opened) {
            if (!opened.ok()) {
                showRepositoryOpenFailure(tab, repositories, path, opened.error());
                return;
            }
            // A repository that already has a window controller goes to the manager instead of
            // being shown a second time here.
            if (windows->windowController(*opened.value())) {
                windows->openRepository(path);
                return;
            }
            tab->showRepository(opened.value(), true);
        });
}

void showRepositoryOpenFailure(KrelWindowController* tab, RepositoryList& repositories, const QString& path,
                               const ResultError& error)
{
    // Logged before the tab is checked, so a failure is recorded even when there is no tab left to
    // show it on.
    logError(error.description());
    if (!tab)
        return;
    // A folder that is still there but cannot be opened is explained, never offered for removal.
    const bool gone = (error.kind == ResultError::Kind::gitWorkingDirectoryNotExists ||
                       error.kind == ResultError::Kind::notFound) &&
                      !QFileInfo::exists(path);
    if (!gone) {
        tab->showError(error);
        return;
    }
    // The list is changed first, then saved, then announced, so listeners see the shortened list.
    offerRemovalOfMissingRepository(tab, path, error, [&repositories, path] {
        repositories.removeRepositories({path});
        repositories.save();
        repositories.postDataUpdated();
    });
}

// Skips the scan when there are no source folders or when one of them is the home folder, even if
// others are listed beside it.
void QuickLaunchWindowController::rescanSourceFoldersIfNeeded()
{
    const QStringList folders = repositories_.sourceDirs();
    if (folders.isEmpty() || std::any_of(folders.begin(), folders.end(), RepositoryScan::isHomeFolder))
        return;
    RepositoryScan::rescan(repositories_, false, this, [this] {
        // The default list is rebuilt with what the scan found.
        if (!dynamic_cast<DefaultCommandProvider*>(commandProvider_.get()))
            return;
        // makeCommandProvider keeps a default provider that is already in place, so it is swapped
        // for a dummy to force a new one. If the user has moved on to a command's argument
        // meanwhile, the check above leaves that list alone.
        commandProvider_ = std::make_unique<DummyCommandProvider>();
        refreshCommandListNow();
    });
}

void QuickLaunchWindowController::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow())
        becameKey();
    else
        resignedKey();
}

// Repeats the fill and focus of showWindow, because the activation may arrive only after that has
// returned.
void QuickLaunchWindowController::becameKey()
{
    refreshCommandListNow();
    commandTextField_->queryTextField()->setFocus();
}

// The delayed refresh is dropped first so that it cannot fire on a palette that is closing.
// Closing can itself take the activation away, and the visibility check stops that from closing a
// hidden palette again.
void QuickLaunchWindowController::resignedKey()
{
    refreshCommandListAction_.cancel();
    if (isVisible())
        close();
}

// Installed on the application, the filter sees events meant for other windows as well, so it
// handles a key press only when the receiver is a widget inside this palette. Qt also delivers key
// presses to the native window object, which is not a widget and is let through. Returning true
// keeps the key from the query field.
bool QuickLaunchWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    return handleKey(static_cast<QKeyEvent*>(event));
}

bool QuickLaunchWindowController::handleKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // What was typed counts, even within the refresh delay.
        if (refreshCommandListAction_.isPending())
            refreshCommandListNow();
        // With no row to choose, a settings command can still run from here. Return is consumed
        // either way, and the palette stays open if nothing was done.
        if (const int row = selectedRow(); row >= 0)
            executeItem(row, event->modifiers() & Qt::ControlModifier);
        else if (const QString query = commandTextField_->text();
                 query.startsWith(QStringLiteral("settings ")) && handleSettingsCommand(query))
            close();
        return true;
    }
    case Qt::Key_Escape:
        close();
        return true;
    default:
        return false;
    }
}

} // namespace krel
