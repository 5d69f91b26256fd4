#pragma once

#include "Sheets/KrelSheetController.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QUrl>

#include <optional>
#include <utility>

class QLineEdit;
class QNetworkReply;
class QPlainTextEdit;

namespace krel {

// What the user typed and did not send, put back when the sheet opens again.
struct IncompleteFeedbackSession {
    std::optional<QString> descr;
    std::optional<QString> details;
    std::optional<QString> email;
};

// A short description, details and an optional e-mail address, sent to the makers' feedback
// service as one JSON request. The form stays as it is until the service accepts it.
class FeedbackWindowController : public KrelSheetController {
    Q_OBJECT
public:
    explicit FeedbackWindowController(std::optional<IncompleteFeedbackSession> session, QWidget* parent = nullptr);

    // The service's address (https) and the public token that names the application to it.
    static const QUrl& defaultEndpoint();
    static const QString token;
    // Tests point this at a local server.
    static inline QUrl endpoint = defaultEndpoint();

    bool isInputValid() const override;
    void submit() override;
    // Nothing for an address that is no URL.
    std::optional<std::pair<QNetworkRequest, QByteArray>> createFeedbackRequest(const QUrl& address) const;

    QLineEdit* descriptionTextField() const { return descriptionTextField_; }
    QPlainTextEdit* detailsTextView() const { return detailsTextView_; }
    QLineEdit* emailTextField() const { return emailTextField_; }
    // The form's texts as they stand.
    IncompleteFeedbackSession session() const;

signals:
    // The service answered, accepted or not; the form is enabled again unless it closed.
    void answered(bool accepted);

private:
    void updateSubmitButton();
    void handleAnswer(QNetworkReply* reply);
    void setBusy(bool busy);

    QLineEdit* descriptionTextField_;
    QPlainTextEdit* detailsTextView_;
    QLineEdit* emailTextField_;
};

} // namespace krel
