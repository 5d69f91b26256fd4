/*
 * Shows one account on two tabs, its profile and its repositories, and keeps the status line
 * current. A call to updateView fills the widgets from what the account already holds, then asks
 * the service on a worker and, back in the callback, replaces the stored profile or shows the
 * error. Changes from the notification manager reach the same status line through showOnline, but
 * not before the profile has answered; profileAnswered_ joins the two paths. A null account leaves
 * the view as it is.
 */
#include "Accounts/AccountDetailsController.h"

#include "Accounts/List/AccountManager.h"
#include "Accounts/Notifications/RemoteServiceNotificationManager.h"
#include "Accounts/Repositories/AccountRepositoriesController.h"
#include "Hosting/WebLinks.h"
#include "Appearance/RemoteTypeIcon.h"
#include "Appearance/Theme.h"
#include "Jobs/OffInterface.h"
#include "Widgets/Accessibility/AccessibleRoles.h"
#include "Widgets/Images/ImageCache.h"
#include "Widgets/Images/UrlImageView.h"
#include "Appearance/AsWritten.h"
#include "Widgets/TextFields/ReferenceTextField.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace krel {

namespace {

constexpr int avatarSide = 64;

} // namespace

AccountDetailsController::AccountDetailsController(AccountManager& accounts,
                                                   RemoteServiceNotificationManager& notifications, QWidget* parent)
    : QWidget(parent), accounts_(accounts), notifications_(notifications), avatarCache_(std::make_shared<ImageCache>())
{
    auto* layout = new QVBoxLayout(this);
    auto* navigation = new QHBoxLayout;
    accountNavButton = new QPushButton(tr("Account"), this);
    repositoriesNavButton = new QPushButton(tr("Repositories"), this);
    // Exclusive, so that a click or a screen reader's toggle on the shown tab cannot leave none on.
    auto* tabs = new QButtonGroup(this);
    for (QPushButton* button : {accountNavButton, repositoriesNavButton}) {
        button->setCheckable(true);
        accessibility::markAsTab(button);
        button->setFlat(true);
        tabs->addButton(button);
        navigation->addWidget(button);
    }
    navigation->addStretch();
    layout->addLayout(navigation);
    tabView = new QStackedWidget(this);
    layout->addWidget(tabView);

    auto* accountTab = new QWidget(tabView);
    auto* accountLayout = new QVBoxLayout(accountTab);
    headerUsernameLabel = new QLabel(accountTab);
    QFont headerFont = headerUsernameLabel->font();
    headerFont.setBold(true);
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.3);
    headerUsernameLabel->setFont(headerFont);
    headerLoginLabel = new QLabel(accountTab);
    headerProfileUrlLabel = new ReferenceTextField(accountTab);
    // The label's text doubles as the link's target, so showProfile has to write the full address
    // there, not a shortened one.
    connect(headerProfileUrlLabel, &ReferenceTextField::clicked, this,
        [this] { WebLinks::open(QUrl(headerProfileUrlLabel->text())); });
    avatarImageView = new UrlImageView(accountTab);
    avatarImageView->setFixedSize(avatarSide, avatarSide);
    auto* header = new QHBoxLayout;
    header->addWidget(avatarImageView, 0, Qt::AlignTop);
    auto* headerLabels = new QVBoxLayout;
    headerLabels->addWidget(headerUsernameLabel);
    headerLabels->addWidget(headerLoginLabel);
    headerLabels->addWidget(headerProfileUrlLabel);
    header->addLayout(headerLabels, 1);
    accountLayout->addLayout(header);

    auto* form = new QFormLayout;
    serviceLogoImageView = new QLabel(accountTab);
    serviceNameLabel = new QLabel(accountTab);
    auto* service = new QHBoxLayout;
    service->addWidget(serviceLogoImageView);
    service->addWidget(serviceNameLabel, 1);
    form->addRow(tr("Service:"), service);
    loginLabel = new QLabel(accountTab);
    form->addRow(tr("Login:"), loginLabel);
    authenticationType = new QLabel(accountTab);
    updateTokenButton = new QPushButton(tr("Update Token…"), accountTab);
    auto* authentication = new QHBoxLayout;
    authentication->addWidget(authenticationType, 1);
    authentication->addWidget(updateTokenButton);
    form->addRow(tr("Authentication:"), authentication);
    statusImageView = new QLabel(accountTab);
    statusLabel = new QLabel(accountTab);
    statusLabel->setWordWrap(true);
    auto* status = new QHBoxLayout;
    status->addWidget(statusImageView);
    status->addWidget(statusLabel, 1);
    form->addRow(tr("Status:"), status);
    enableNotificationsCheckBox = new QCheckBox(tr("Show notifications"), accountTab);
    form->addRow(QString(), enableNotificationsCheckBox);
    accountLayout->addLayout(form);
    accountLayout->addStretch();
    // The order of the two addWidget calls fixes the indexes the activate methods use: 0 for the
    // account, 1 for the repositories.
    tabView->addWidget(accountTab);
    accountRepositoriesController = new AccountRepositoriesController(tabView);
    accountRepositoriesController->setShowCloneButton(true);
    connect(accountRepositoriesController, &AccountRepositoriesController::cloneRequested, this,
            &AccountDetailsController::cloneRequested);
    tabView->addWidget(accountRepositoriesController);
    // The profile and the errors come from the server.
    for (QLabel* label : {headerUsernameLabel, headerLoginLabel, loginLabel, statusLabel})
        showAsWritten(label);

    // Toggled, not clicked: a screen reader toggles a checkable button without a click.
    connect(accountNavButton, &QPushButton::toggled, this, [this](bool on) {
        // A switch toggles both buttons, one off and one on; acting on the on half alone makes it
        // one change of page.
        if (on)
            activateAccountView();
    });
    connect(repositoriesNavButton, &QPushButton::toggled, this, [this](bool on) {
        if (on)
            activateRepositoriesView();
    });
    connect(updateTokenButton, &QPushButton::clicked, this, [this] {
        if (account)
            emit updateTokenRequested(account);
    });
    connect(enableNotificationsCheckBox, &QCheckBox::toggled, this, &AccountDetailsController::enableNotificationsChanged);
    connect(&notifications_, &RemoteServiceNotificationManager::notificationsChanged, this, [this] {
        // Before the profile answers, or after it failed, a change of notifications must not
        // replace that status with Online.
        if (profileAnswered_)
            showOnline();
    });
    activateAccountView();
}

// Draws the dot afresh for each state: gray while waiting, amber for a failure, green for online.
void AccountDetailsController::setStatusImage(const QColor& color)
{
    QPixmap dot(12, 12);
    // A new pixmap's pixels are undefined, so they are cleared before the circle is painted over
    // them.
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(1, 1, 10, 10);
    statusImageView->setPixmap(dot);
    statusImageView->show();
}

void AccountDetailsController::loadAvatar(const std::optional<QUrl>& url)
{
    avatarImageView->load(url, QImage(), avatarCache_);
}

// Serves the stored profile and the fetched one alike. With no display name, the username stands
// in the headline as well as in the two login labels.
void AccountDetailsController::showProfile(const User& profile)
{
    headerUsernameLabel->setText(profile.displayName.value_or(profile.username));
    loginLabel->setText(profile.username);
    headerLoginLabel->setText(profile.username);
    loadAvatar(profile.avatarUrl);
    headerProfileUrlLabel->setText(profile.profileUrl ? profile.profileUrl->toString() : QString());
    headerProfileUrlLabel->setVisible(profile.profileUrl.has_value());
}

// Fills the view in two steps: at once from the account's own data, with a gray dot, then from the
// service's answer. Call it after account has been set, since the widgets and the handlers they
// fire read that member.
void AccountDetailsController::updateView()
{
    if (!account)
        return;
    serviceLogoImageView->setPixmap(Theme::image(iconName(account->serviceType())).pixmap(24, 24));
    serviceNameLabel->setText(displayName(account->serviceType()));
    enableNotificationsCheckBox->hide();
    // This can fire toggled, but enableNotificationsChanged then finds the account's own value in
    // the box and returns without saving.
    enableNotificationsCheckBox->setChecked(account->enableNotifications());
    // Until the service answers, and when it cannot, the profile it gave before stays.
    showProfile(account->lastProfile().value_or(User{account->username(), std::nullopt, account->avatarUrl(), std::nullopt}));
    authenticationType->setText(account->authenticationType() == RestServiceAuthenticationType::oAuth
                                    ? QStringLiteral("OAuth")
                                    : QStringLiteral("Access Token"));
    enableNotificationsCheckBox->setVisible(account->notificationService() != nullptr);
    setStatusImage(Qt::gray);
    statusLabel->setText(QStringLiteral("Updating..."));
    // Cleared before the request, so that a change of notifications meanwhile cannot show Online
    // on the strength of an earlier answer.
    profileAnswered_ = false;
    // The list loads when it shows, and again each time it is switched to.
    if (tabView->currentWidget() == accountRepositoriesController)
        accountRepositoriesController->setAccount(account);

    // The copy keeps the account alive for the worker and lets the callback tell whose answer it
    // got.
    const AccountPtr requested = account;
    // The token comes from the keychain and the profile from the network: neither on the GUI thread.
    runOffInterface(
        this, [requested] { return requested->service()->user(); },
        [this, requested](const auto& user) {
            // With A shown, then B before A answers, A's late result would overwrite B's fields;
            // it is dropped without storing the profile or emitting profileShown.
            if (account != requested)
                return;
            profileAnswered_ = user.ok();
            if (!user.ok()) {
                showFailure(user.error().description());
            } else {
                // Stored as well as shown, so the next updateView starts from this profile.
                requested->setLastProfile(user.value());
                showProfile(user.value());
                showOnline();
            }
            // Sent after a failure too: it marks the end of the exchange, not its success.
            emit profileShown();
        });
}

void AccountDetailsController::showFailure(const QString& error)
{
    setStatusImage(QColor(0xff, 0xbf, 0x00));
    statusLabel->setText(error);
}

// Comes from the profile's answer and from later notification changes, so the status can move from
// green to amber and back while the account stays shown.
void AccountDetailsController::showOnline()
{
    // The profile answered, but an inbox the service then refused (a token gone stale, say) is
    // no account that is online.
    if (const auto refused = account ? notifications_.failure(*account) : std::nullopt) {
        showFailure(*refused);
        return;
    }
    setStatusImage(QColor(0x28, 0xc8, 0x40));
    statusLabel->setText(QStringLiteral("Online"));
}

void AccountDetailsController::activateAccountView()
{
    // When code calls this, checking the button fires toggled and enters the method again; that
    // inner call finds the button checked already, so it goes no deeper.
    accountNavButton->setChecked(true);
    repositoriesNavButton->setChecked(false);
    tabView->setCurrentIndex(0);
}

void AccountDetailsController::activateRepositoriesView()
{
    accountNavButton->setChecked(false);
    repositoriesNavButton->setChecked(true);
    tabView->setCurrentIndex(1);
    // A list that was hidden during updateView gets its account here.
    if (account)
        accountRepositoriesController->setAccount(account);
}

// Writes the box's state to the account. Runs for a change made by code as well as by the user,
// which is why equal values end it early.
void AccountDetailsController::enableNotificationsChanged()
{
    if (!account)
        return;
    const bool wanted = enableNotificationsCheckBox->isChecked();
    if (account->enableNotifications() == wanted)
        return;
    // The flag changes first, so that both the save and the refresh meet the new value.
    account->setEnableNotifications(wanted);
    accounts_.save();
    notifications_.refresh();
}

} // namespace krel
