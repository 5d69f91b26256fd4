/*
 * Shows one account's own or starred repositories in a list that can be filtered, selected from
 * and cloned from. Setting the account or switching the kind starts loadRepositories(), which
 * reads the pages in the background and keeps the whole result in allRepositories_. updateItems()
 * builds the visible rows from that, so filtering sends no request. loading_ holds the running
 * load's cancellation token and is null when none runs; listShown_ tells whether the last load
 * succeeded. A fallback view over the list reports loading, failure or an empty result.
 */
#include "Accounts/Repositories/AccountRepositoriesController.h"

#include "Accounts/List/AccountManager.h"
#include "Accounts/Repositories/RepositoryListModel.h"
#include "Accounts/Repositories/RepositoryRowDelegate.h"
#include "Jobs/OffInterface.h"
#include "Widgets/Images/UrlImageLoader.h"
#include "Widgets/Views/FallbackView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace krel {

AccountRepositoriesController::AccountRepositoriesController(QWidget* parent)
    : QWidget(parent), model_(new RepositoryListModel(this)), avatars_(new UrlImageLoader(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* switches = new QHBoxLayout;
    userRepositoriesRadioButton = new QRadioButton(tr("Repositories"), this);
    starredRadioButton = new QRadioButton(tr("Starred"), this);
    userRepositoriesRadioButton->setChecked(true);
    filterTextField = new QLineEdit(this);
    filterTextField->setPlaceholderText(tr("Filter"));
    filterTextField->setAccessibleName(tr("Filter"));
    filterTextField->setClearButtonEnabled(true);
    switches->addWidget(userRepositoriesRadioButton);
    switches->addWidget(starredRadioButton);
    switches->addStretch();
    switches->addWidget(filterTextField);
    layout->addLayout(switches);

    auto* stack = new QStackedLayout;
    // Both widgets stay visible in the same area, so the fallback can lie over the list; the
    // default mode would show one at a time.
    stack->setStackingMode(QStackedLayout::StackAll);
    tableView = new QListView(this);
    tableView->setAccessibleName(tr("Repositories"));
    tableView->setModel(model_);
    tableView->setUniformItemSizes(true);
    tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView->setMouseTracking(true);
    auto* delegate = new RepositoryRowDelegate(*model_, *avatars_, tableView);
    tableView->setItemDelegate(delegate);
    fallbackView = new FallbackView(this);
    fallbackView->hide();
    // Cancel while a load runs, Retry after.
    connect(fallbackView, &FallbackView::buttonClicked, this, [this] {
        if (loading_)
            cancelLoading();
        else
            loadRepositories();
    });
    stack->addWidget(tableView);
    stack->addWidget(fallbackView);
    layout->addLayout(stack, 1);
    limitNote = new QLabel(this);
    limitNote->setWordWrap(true);
    limitNote->hide();
    layout->addWidget(limitNote);

    // One connection serves both buttons: as siblings they exclude each other, so choosing either
    // one toggles this one exactly once and starts one load.
    connect(starredRadioButton, &QRadioButton::toggled, this, [this] {
        if (account_)
            loadRepositories();
    });
    connect(filterTextField, &QLineEdit::textChanged, this, &AccountRepositoriesController::updateItems);
    // Has to follow setModel(), which gives the view a new selection model; a connection made
    // earlier would hang on the old one.
    connect(tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &AccountRepositoriesController::selectionChanged);
    connect(tableView, &QListView::doubleClicked, this, &AccountRepositoriesController::repositoryDoubleClicked);
    // A row may come without a repository, and such a row has nothing to clone.
    connect(delegate, &RepositoryRowDelegate::cloneClicked, this, [this](const QModelIndex& index) {
        if (const RemoteRepositoryItem* item = model_->item(index); item && item->repository)
            cloneRepository(*item->repository);
    });
    connect(avatars_, &UrlImageLoader::imageReady, tableView->viewport(), qOverload<>(&QWidget::update));
}

AccountRepositoriesController::~AccountRepositoriesController()
{
    // The background work shares ownership of the token, so it can still read the cancellation
    // after this widget is gone and stop before the next page.
    if (loading_)
        loading_->cancel();
}

void AccountRepositoriesController::cancelLoading()
{
    // Emptied along with the cancelling, because the fallback's button reads loading_ to choose
    // between cancelling and loading: Retry must find it null.
    if (const auto loading = std::exchange(loading_, nullptr))
        loading->cancel();
    showFallback(tr("Loading was cancelled."), std::nullopt, tr("Retry"));
}

void AccountRepositoriesController::setShowCloneButton(bool show)
{
    // Setting the model's field sends no signal, so the rows are repainted by hand.
    model_->showCloneButton = show;
    tableView->viewport()->update();
}

bool AccountRepositoriesController::showCloneButton() const
{
    return model_->showCloneButton;
}

const QList<RemoteRepositoryItem>& AccountRepositoriesController::items() const
{
    return model_->items();
}

void AccountRepositoriesController::setAccount(const AccountPtr& account)
{
    account_ = account;
    if (account_) {
        if (account_->serviceType() == RemoteType::GitHub || account_->serviceType() == RemoteType::GitLab)
            starredRadioButton->show();
        else if (account_->serviceType() == RemoteType::Bitbucket)
            starredRadioButton->hide();
    }
    loadRepositories();
}

void AccountRepositoriesController::loadRepositories()
{
    // Set before the list is emptied. Typing in the filter during a load calls updateItems(),
    // which must not replace the loading text with the one for an empty list.
    listShown_ = false;
    limitNote->hide();
    allRepositories_.clear();
    avatars_->clear();
    model_->setItems({});
    // The old load is cancelled before the new one starts; its late result is then dropped, so it
    // cannot overwrite the newer list.
    if (const auto previous = std::exchange(loading_, nullptr))
        previous->cancel();
    // Nothing runs without an account or service, so no Cancel button is offered.
    if (!account_ || !account_->service()) {
        showFallback(tr("Loading repositories..."));
        return;
    }
    // The switches stay free: choosing the other list stops this load and starts that one.
    showFallback(tr("Loading repositories..."), std::nullopt, tr("Cancel"));
    // Read here and captured by value, since the background part must not touch widgets.
    const bool starred = starredRadioButton->isChecked();
    const auto loading = std::make_shared<RestCancellation>();
    loading_ = loading;
    struct Loaded {
        QList<GitServiceRepository> repositories;
        std::optional<RestServiceError> failure;
        bool cut = false; // more pages were left
    };
    runOffInterface(
        this,
        [service = account_->service(), starred, loading] {
            auto pages = starred ? service->starredRepositories() : service->userRepositories();
            Loaded loaded;
            // Ends at the page limit, after the last page or on cancellation, which is looked at
            // before each page and also handed to the request itself.
            for (int page = 0; page < maxPages && pages->hasNext() && !loading->isCanceled(); ++page) {
                auto result = pages->next(loading.get());
                if (!result.ok()) {
                    // A failure on a later page discards the earlier ones too: the receiving side
                    // then shows the error and leaves allRepositories_ empty.
                    loaded.failure = result.error();
                    break;
                }
                loaded.repositories.append(result.value());
            }
            // True only when the page limit ended the loop. Were the limit 3, a server with a
            // fourth page would set it and one with exactly three would not.
            loaded.cut = !loaded.failure && !loading->isCanceled() && pages->hasNext();
            return loaded;
        },
        [this, loading](const Loaded& loaded) {
            // Must come before the reset below: by now loading_ may hold the token of a newer
            // load, which a cancelled one has no business clearing.
            if (loading->isCanceled())
                return;
            // Cleared before the result is shown, so that the button offered after a failure loads
            // again instead of cancelling.
            loading_.reset();
            if (loaded.failure) {
                showLoadResult(false, loaded.failure->description());
            } else {
                allRepositories_ = loaded.repositories;
                if (loaded.cut)
                    limitNote->setText(tr("Only the first %1 repositories are listed; clone any other one by its "
                                           "URL.")
                                            .arg(allRepositories_.size()));
                limitNote->setVisible(loaded.cut);
                showLoadResult(true);
            }
        });
}

void AccountRepositoriesController::showLoadResult(bool success, const QString& errorText)
{
    // Has to precede updateItems(), which leaves the fallback alone while this is false.
    listShown_ = success;
    if (success) {
        updateItems();
    } else {
        showFallback(tr("Unable to load repositories."), errorText, tr("Retry"));
    }
    emit loaded();
}

void AccountRepositoriesController::showFallback(const QString& title, const std::optional<QString>& detail,
                                                 const std::optional<QString>& button)
{
    fallbackView->setTitle(title);
    fallbackView->setSubtitle(detail);
    fallbackView->setButtonTitle(button);
    fallbackView->show();
    // Both share the area: the text goes over the (empty) list.
    fallbackView->raise();
}

void AccountRepositoriesController::updateItems()
{
    model_->starred = starredRadioButton->isChecked();
    model_->setItems(RemoteRepositoryItems::build(allRepositories_, filterTextField->text(), model_->starred));
    // While loading or failed, the fallback already says why the list is empty.
    if (!listShown_)
        return;
    // Trimmed for the message alone: a filter of blanks counts as none there, so an empty list
    // then reads "No repositories".
    const QString filter = filterTextField->text().trimmed();
    if (!model_->items().isEmpty())
        fallbackView->hide();
    else
        showFallback(filter.isEmpty() ? tr("No repositories") : tr("No repositories match “%1”").arg(filter));
}

void AccountRepositoriesController::selectionChanged()
{
    // A cleared selection sends nothing, so listeners keep the repository they were last told of.
    const QModelIndexList rows = tableView->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    if (const RemoteRepositoryItem* item = model_->item(rows.first()); item && item->repository)
        emit repositorySelected(*item->repository);
}

QString AccountRepositoriesController::cloneUrl(const GitServiceRepository& repository, const Account& account,
                                                const QList<AccountPtr>& accounts)
{
    const QString plain = repository.gitHttpsUrl.toString(QUrl::FullyEncoded); // git takes no blank
    const auto sameKind = std::count_if(accounts.begin(), accounts.end(), [&](const AccountPtr& other) {
        return other->serviceType() == account.serviceType();
    });
    // The account itself is normally among those counted, so below two means it is the only one of
    // its kind and the plain address will do. With ann and bob on the same kind of service,
    // cloning through ann turns the address's "host" into "ann@host", which lets git tell whose
    // credentials to use.
    if (sameKind < 2)
        return plain;
    // Only a web address carries the account's user; git reads one in a git:// address as part of
    // the host name.
    QUrl url(plain, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return plain;
    url.setUserName(account.username());
    return url.toString(QUrl::FullyEncoded);
}

// Only asks for the clone through a signal; the receiver does the work. With the clone button
// switched off, the request is dropped.
void AccountRepositoriesController::cloneRepository(const GitServiceRepository& repository)
{
    if (showCloneButton() && account_)
        emit cloneRequested(cloneUrl(repository, *account_, AccountManager::shared().accounts()));
}

} // namespace krel
