/*
 * Runs the feedback form from prefilled fields to the service's answer. submit builds a request
 * from the fields, marks the form busy and posts it; handleAnswer ends the busy state, reports the
 * outcome and closes the sheet only on acceptance. The inherited longOperationInProgress flag and
 * the field contents together decide whether the button can be pressed. After a refusal the typed
 * texts are still there for another try.
 */
#include "Feedback/FeedbackWindowController.h"

#include "platform/Log.h"
#include "platform/StringHelper.h"
#include "platform/UserDefaults.h"

#include <QFormLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

namespace krel {

namespace {

// Not registered: absent until the first answer.
const Preference<PreferenceKey::Text> lastFeedbackEmail{"lastFeedbackEmail"};

// One manager serves all sheets. It is created on first use and never destroyed, so closing a
// sheet does not abort a request by taking its manager away.
QNetworkAccessManager& network()
{
    static auto* manager = new QNetworkAccessManager;
    return *manager;
}

} // namespace

const QString FeedbackWindowController::token = QStringLiteral("5B0E7C2A-41D9-4F6E-9A3C-8D27E1F04B6D");

// The static member `endpoint` is initialised from this function before main runs; a local static
// is built on the first call and so is ready in time.
const QUrl& FeedbackWindowController::defaultEndpoint()
{
    static const QUrl address(QStringLiteral("https://krel.vastrimond.com/api/feedback"));
    return address;
}

FeedbackWindowController::FeedbackWindowController(std::optional<IncompleteFeedbackSession> session, QWidget* parent)
    : KrelSheetController(parent),
      descriptionTextField_(new QLineEdit(contentView())),
      detailsTextView_(new QPlainTextEdit(contentView())),
      emailTextField_(new QLineEdit(contentView()))
{
    setObjectName(QStringLiteral("feedbackSheet"));
    setWindowTitle(tr("Send Feedback"));
    auto* title = new QLabel(tr("Tell us what you think of Krel, what went wrong or what you miss."), contentView());
    title->setWordWrap(true);
    descriptionTextField_->setPlaceholderText(tr("Short description"));
    detailsTextView_->setPlaceholderText(tr("Details"));
    emailTextField_->setPlaceholderText(tr("Your e-mail (optional)"));
    auto* form = new QFormLayout;
    form->addRow(tr("Description:"), descriptionTextField_);
    form->addRow(tr("Details:"), detailsTextView_);
    form->addRow(tr("E-mail:"), emailTextField_);
    auto* layout = new QVBoxLayout(contentView());
    layout->setContentsMargins(20, 20, 20, 10);
    layout->addWidget(title);
    layout->addLayout(form);
    createStatusRow();
    submitButton->setText(tr("Send"));

    // Without a session, all three parts are absent and the description and details start empty.
    const IncompleteFeedbackSession kept = session.value_or(IncompleteFeedbackSession{});
    descriptionTextField_->setText(kept.descr.value_or(QString()));
    detailsTextView_->setPlainText(kept.details.value_or(QString()));
    // Only a missing address falls back to the last one sent; an emptied one stays empty.
    emailTextField_->setText(kept.email ? *kept.email
                                        : UserDefaults::standard().value(lastFeedbackEmail).value_or(QString()));
    // Connected after the fields are filled, so the prefilled texts trigger nothing and the button
    // needs the explicit update below.
    connect(descriptionTextField_, &QLineEdit::textChanged, this, &FeedbackWindowController::updateSubmitButton);
    connect(detailsTextView_, &QPlainTextEdit::textChanged, this, &FeedbackWindowController::updateSubmitButton);
    updateSubmitButton();
    resize(520, 380);
}

// The e-mail address is optional and is not checked. Spaces alone count as input, since nothing is
// trimmed.
bool FeedbackWindowController::isInputValid() const
{
    return !descriptionTextField_->text().isEmpty() && !detailsTextView_->toPlainText().isEmpty();
}

void FeedbackWindowController::updateSubmitButton()
{
    submitButton->setEnabled(!longOperationInProgress && isInputValid());
}

// All three values are set even when empty, so a deliberately cleared address comes back empty
// instead of being replaced by the last one sent.
IncompleteFeedbackSession FeedbackWindowController::session() const
{
    return {descriptionTextField_->text(), detailsTextView_->toPlainText(), emailTextField_->text()};
}

std::optional<std::pair<QNetworkRequest, QByteArray>>
FeedbackWindowController::createFeedbackRequest(const QUrl& address) const
{
    // A relative address such as "api/feedback" passes isValid but names no host to post to, hence
    // the second test.
    if (!address.isValid() || address.isRelative())
        return std::nullopt;
    // The program and system details follow a separator after the user's own text; they are added
    // to the request only and never appear in the form.
    const QString details = detailsTextView_->toPlainText() + QStringLiteral("\n\n--\n") +
                            StringHelper::userAgentString() + QStringLiteral(" on Linux ") +
                            QSysInfo::prettyProductName();
    QNetworkRequest request(address);
    // In milliseconds: after 60 seconds without progress Qt aborts the transfer and the reply
    // still finishes, with an error, so the form does not stay busy for good.
    request.setTransferTimeout(60000);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json;charset=UTF-8"));
    const QJsonObject body{{QStringLiteral("token"), token},
                           {QStringLiteral("userEmail"), emailTextField_->text()},
                           {QStringLiteral("description"), QStringLiteral("Linux: ") + descriptionTextField_->text()},
                           {QStringLiteral("details"), details}};
    return std::pair(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

void FeedbackWindowController::setBusy(bool busy)
{
    // Set first because updateSubmitButton reads it. That call comes last so that, when the work
    // ends, the button follows the input again and isn't simply switched on.
    longOperationInProgress = busy;
    if (busy)
        setStatus(SheetStatus::inProgress);
    else
        hideStatus();
    setControlsEnabled(!busy, contentView());
    detailsTextView_->setEnabled(!busy);
    updateSubmitButton();
}

void FeedbackWindowController::submit()
{
    // With no usable address nothing is sent and the form stays editable; the busy state starts
    // only after this check.
    const auto request = createFeedbackRequest(endpoint);
    if (!request)
        return;
    setBusy(true);
    QNetworkReply* reply = network().post(request->first, request->second);
    // With `this` as context the handler is dropped if the sheet is destroyed first, so it never
    // runs on a dead sheet.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // Deletion waits for the event loop, so the reply can still be read in handleAnswer.
        reply->deleteLater();
        handleAnswer(reply);
    });
}

void FeedbackWindowController::handleAnswer(QNetworkReply* reply)
{
    // Stored whatever the outcome, so the address is offered next time even after a failed
    // attempt.
    UserDefaults::standard().set(lastFeedbackEmail, emailTextField_->text());
    const QString address = endpoint.toString();
    const QByteArray data = reply->readAll();
    bool accepted = false;
    // Tested before the network error, so a failure that brings no body is logged as missing data.
    if (data.isEmpty()) {
        logWarning(QStringLiteral("Error: did not receive data"));
    } else if (reply->error() != QNetworkReply::NoError) {
        logWarning(QStringLiteral("error calling POST on '") + address + u'\'');
        logWarning(reply->errorString());
    } else {
        QJsonParseError error;
        const QJsonDocument answer = QJsonDocument::fromJson(data, &error);
        // Acceptance needs the text "true": {"success":"true"} is accepted, while the JSON boolean
        // in {"success":true} compares unequal and counts as a refusal.
        if (error.error != QJsonParseError::NoError)
            logWarning(QStringLiteral("error parsing response from POST on '") + address + u'\'');
        else if (!answer.isObject())
            logWarning(QStringLiteral("Could not get JSON from responseData as dictionary"));
        else if (answer.object().value(QStringLiteral("success")) == QJsonValue(QStringLiteral("true")))
            accepted = true;
        else
            logWarning(QStringLiteral("The feedback service did not accept the feedback"));
    }
    // The form is enabled again before the signal goes out, so listeners find it usable; on
    // acceptance they are told before the sheet closes.
    setBusy(false);
    emit answered(accepted);
    if (accepted) {
        // Set ahead of endSheet so that the sheet already carries success when it closes.
        result = KrelSheetResult::success();
        endSheet();
    }
}

} // namespace krel
