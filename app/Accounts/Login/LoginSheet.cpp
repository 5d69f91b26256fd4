/*
 * Carries a login sheet from typed input to a stored account. Each text change re-evaluates
 * Submit, and a submit hands startSignIn() a set of callbacks, directly or after a browser sign-in
 * has produced a token. A worker then runs these callbacks, saves the credential and updates the
 * account list, while the completion handler alone touches the widgets. The busy flag spans the
 * whole run and keeps Submit off, and a flag shared with the worker tells it that the sheet was
 * cancelled.
 */
#include "Accounts/Login/LoginSheet.h"

#include "Accounts/List/AccountManager.h"
#include "Hosting/Login/OAuthFlowSheet.h"
#include "platform/Log.h"
#include "Jobs/OffInterface.h"
#include "Widgets/TextFields/HyperlinkTextField.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

const QString LoginSheet::signingInText = QStringLiteral("Signing in…");
const QString LoginSheet::cannotSaveText = QStringLiteral("Cannot save authentication");
const QString LoginSheet::alreadyAddedText = QStringLiteral("This account has already been added");

namespace {

// What the worker hands back: an account on success, otherwise a text to show.
struct SignInOutcome {
    AccountPtr account;
    QString failure;
};

// Whether both accounts keep their secret under one keychain key: the same server and user, and
// for Bitbucket the same kind of credential (its OAuth tokens have a key of their own).
bool sameCredentialKey(const Account& a, const Account& b)
{
    return a.serverUrl() == b.serverUrl() && a.username() == b.username()
           && (a.serviceType() != RemoteType::Bitbucket || a.authenticationType() == b.authenticationType());
}

} // namespace

LoginSheet::LoginSheet(AccountPtr account, QWidget* parent)
    : KrelSheetController(parent), account_(std::move(account)), accountManager_(&AccountManager::shared()),
      form_(new QFormLayout)
{
    auto* layout = new QVBoxLayout(contentView());
    layout->setContentsMargins(20, 20, 20, 10);
    auto* heading = new QLabel(contentView());
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    messageLabel = heading;
    layout->addWidget(heading);
    layout->addLayout(form_);
    layout->addStretch();
    createStatusRow();
    submitButton->setText(tr("Sign In"));
}

// The validity check is virtual and may do more than answer: the server sheets update their hint
// from it. Called from a constructor, it reaches only the overrides of the class under
// construction.
void LoginSheet::updateSubmitButton()
{
    if (!submitButton)
        logError(QStringLiteral("submitButton outlet is not defined."));
    else
        submitButton->setEnabled(!longOperationInProgress && isInputValid());
}

void LoginSheet::inputChanged()
{
    // This slot is connected before a sheet's own handlers for the same field, and Qt calls slots
    // in connection order, so a warning set by such a handler survives this hiding.
    setStatus(SheetStatus::hidden);
    updateSubmitButton();
}

void LoginSheet::addRow(const QString& label, QWidget* field)
{
    form_->addRow(label, field);
}

QLineEdit* LoginSheet::addTextField(const QString& label, bool secret, const QString& placeholder)
{
    auto* field = new QLineEdit(contentView());
    field->setPlaceholderText(placeholder);
    field->setMinimumWidth(320);
    if (secret)
        field->setEchoMode(QLineEdit::Password);
    // Changed, not edited: a screen reader sets a field's text without a key.
    connect(field, &QLineEdit::textChanged, this, &LoginSheet::inputChanged);
    addRow(label, field);
    return field;
}

void LoginSheet::addHint(const QString& text, const QString& linkText, const QString& link)
{
    hintLabel = new QLabel(text, contentView());
    hintLabel->setWordWrap(true);
    hintHyperlinkLabel = new HyperlinkTextField(linkText, contentView());
    hintHyperlinkLabel->setUrl(link);
    addRow(QString(), hintLabel);
    addRow(QString(), hintHyperlinkLabel);
}

void LoginSheet::setBusy(bool busy)
{
    // The flag comes first, since updateSubmitButton() below reads it.
    longOperationInProgress = busy;
    // The fields sit in containers of their own too: all of them wait for the answer. Cancel
    // stays: it drops the sign-in under way.
    contentView()->setEnabled(!busy);
    if (busy) {
        submitButton->setEnabled(false);
        setStatus(SheetStatus::inProgress, signingInText);
    } else {
        setStatus(SheetStatus::hidden);
        updateSubmitButton();
    }
}

void LoginSheet::showFailure(const QString& text, const QString& operation)
{
    setStatus(SheetStatus::error, text);
    logError(operation + ": " + text);
}

void LoginSheet::cancelSheet()
{
    // A sign-in that answers after this keeps nothing.
    signInCancelled_->store(true);
    KrelSheetController::cancelSheet();
}

void LoginSheet::startSignIn(SignIn signIn)
{
    setBusy(true);
    const AccountPtr previous = account_;
    // Copied out before signIn is moved into the worker's lambda; the completion handler needs the
    // name for the log.
    const QString operation = signIn.operation;
    // The worker holds its own copies of the callbacks, the previous account and the cancel flag,
    // and uses no member of the sheet. Only the account manager is held by reference, so it must
    // outlive the run.
    auto work = [signIn = std::move(signIn), previous, &manager = *accountManager_,
                 cancelled = signInCancelled_]() -> std::optional<SignInOutcome> {
        SignInOutcome outcome;
        const RestResult<User> user = signIn.requestUser();
        const AccountPtr candidate = user.ok() ? signIn.makeAccount(user.value()) : nullptr;
        // Looked at after the request, which may take long, and before the first thing is stored.
        if (cancelled->load()) {
            logInfo(QStringLiteral("Sign-in cancelled: nothing kept"));
            return std::nullopt;
        }
        // The order matters: a duplicate is refused before its credential could overwrite the
        // stored one, and the account is handed on only once the credential is saved. A renewal
        // skips the duplicate test, because its own account is in the list already.
        if (!user.ok()) {
            outcome.failure = user.error().description();
        } else if (!previous && candidate
                   && manager.contains(candidate->serviceType(), candidate->serverUrl(), candidate->username())) {
            outcome.failure = alreadyAddedText;
        } else if (!signIn.saveCredential(user.value())) {
            outcome.failure = cannotSaveText;
        } else {
            outcome.account = candidate;
        }
        // Reached with both members empty when makeAccount() returned null for a signed-in user.
        if (!outcome.account && outcome.failure.isEmpty()) {
            outcome.failure = QStringLiteral("The server's address has no host");
        } else if (outcome.account) {
            if (previous) {
                // A renewed token changes nothing else the user chose: polling goes on where it was.
                outcome.account->setEnableNotifications(previous->enableNotifications());
                // The time belongs to one user's notifications on one server, so it is not carried
                // over to a different login.
                if (previous->serverUrl() == outcome.account->serverUrl() && previous->username() == outcome.account->username())
                    outcome.account->setNotificationsUpdatedAt(previous->notificationsUpdatedAt());
            }
            manager.addOrReplace(outcome.account);
            manager.save();
            // Clearing up waits until the new account is stored. Another server or user means the
            // old account goes entirely. For the same login the entry was replaced, so at most the
            // old secret is left: a Bitbucket account changing from token to OAuth has it under
            // another key, and it is removed. Elsewhere the key is the same, and removing it would
            // delete the credential just saved.
            if (previous) {
                const Account& fresh = *outcome.account;
                if (previous->serverUrl() != fresh.serverUrl() || previous->username() != fresh.username())
                    manager.logOut(*previous); // its entry and its credential
                else if (!sameCredentialKey(*previous, fresh) && previous->connection()->authentication())
                    previous->connection()->authentication()->remove();
            }
        }
        return outcome;
    };
    krel::runOffInterface(this, std::move(work), [this, operation](const std::optional<SignInOutcome>& outcome) {
        // Cancelled: cancelSheet() has ended the sheet already, so no status is touched and
        // signInEnded is not emitted.
        if (!outcome)
            return;
        // Must precede showFailure(), because leaving the busy state hides the status.
        setBusy(false);
        if (!outcome->account) {
            showFailure(outcome->failure, operation);
        } else {
            account_ = outcome->account;
            result = KrelSheetResult::success();
            endSheet();
        }
        emit signInEnded();
    });
}

void LoginSheet::signInWithOAuth(RemoteType kind, std::optional<QString> proposedLogin,
                                 OAuthLoopbackFlow::Endpoints endpoints,
                                 std::function<SignIn(const OAuthToken&)> signIn)
{
    // On success the sheet stays busy from here until the token's own sign-in has ended, so
    // nothing can be typed or submitted in between.
    setBusy(true);
    auto* sheet = new OAuthFlowSheet(kind, std::move(proposedLogin), std::move(endpoints));
    QPointer<LoginSheet> self(this);
    // Connected before the sheet is shown and begun, so that an early end is not missed.
    connect(sheet, &KrelSheetController::sheetEnded, this, [self, sheet, signIn = std::move(signIn)] {
        if (!self)
            return;
        const OAuthLoopbackFlow& flow = sheet->flow();
        switch (flow.outcome()) {
        case OAuthLoopbackFlow::Outcome::success:
            logInfo(QStringLiteral("Received OAuth session"));
            self->startSignIn(signIn(*flow.token()));
            return;
        case OAuthLoopbackFlow::Outcome::error:
            self->setBusy(false);
            self->showFailure(flow.error()->description(), QStringLiteral("authenticateWithOAuth()"));
            emit self->signInEnded();
            return;
        // A flow still pending when its sheet ends was closed by hand and counts as cancelled: no
        // error is shown.
        case OAuthLoopbackFlow::Outcome::pending:
        case OAuthLoopbackFlow::Outcome::cancel:
            self->setBusy(false);
            emit self->signInEnded();
            return;
        }
    });
    sheet->showSheet(this);
    sheet->begin();
}

QComboBox* LoginSheet::addMethodChoice(RemoteType kind, const QString& oauthTitle, const QString& tokenTitle,
                                       bool oauthSelected)
{
    auto* choice = new QComboBox(contentView());
    // The tag, not the position, names the method: without an OAuth client the token is item 0 but
    // keeps tag 1.
    if (OAuthLoopbackFlow::isConfigured(kind))
        choice->addItem(oauthTitle, 0);
    choice->addItem(tokenTitle, 1);
    // With both items, a false oauthSelected gives index 2 - 1 = 1; with the token alone, either
    // value gives 0.
    choice->setCurrentIndex(oauthSelected ? 0 : choice->count() - 1);
    addRow(tr("Sign in with:"), choice);
    return choice;
}

bool LoginSheet::isOAuthSelected(const QComboBox* choice)
{
    // An empty selection (index -1) counts as OAuth.
    return choice->currentIndex() < 0 || choice->currentData().toInt() == 0;
}

} // namespace krel
