/*
 * Carries a failure as a plain, comparable value: a kind to branch on, plus the status, text, URL
 * or JSON document that belongs to it. The constructor is private, so errors come from the named
 * factories, which keep kind and detail matched.
 */
#pragma once

#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <optional>

namespace krel {

// Every failure of a web call; `description()` is the text the interface shows.
class RestServiceError {
public:
    enum class Kind {
        httpError,
        insufficientScope,
        notFound,
        parseError,
        remoteServiceError,
        remoteServiceJsonError,
        unknown,
        alreadyExists,
        authorizationLoadingError,
        couldNotConnectToServer,
        emptyPaginator,
        jsonParseError,
        request,
        timedOut,
        canceled, // the caller cancelled: no failure to show
    };

    static RestServiceError httpError(int status) { return RestServiceError(Kind::httpError, status); }
    static RestServiceError insufficientScope(QString scopes) { return withText(Kind::insufficientScope, scopes); }
    static RestServiceError notFound(QUrl url);
    static RestServiceError parseError(QString what) { return withText(Kind::parseError, what); }
    static RestServiceError remoteServiceError(QString message) { return withText(Kind::remoteServiceError, message); }
    static RestServiceError remoteServiceJsonError(QJsonValue document);
    static RestServiceError unknown(QString text) { return withText(Kind::unknown, text); }
    static RestServiceError alreadyExists(std::optional<QString> text = std::nullopt);
    // Sets no detail, so it suits kinds with a fixed wording such as emptyPaginator;
    // of(Kind::unknown) would read "Error: " with nothing after it.
    static RestServiceError of(Kind kind) { return RestServiceError(kind); }

    Kind kind() const { return kind_; }
    // This and the accessors below return the empty default when the kind does not use that field,
    // so look at kind() first.
    int status() const { return status_; }
    const QString& text() const { return text_; }
    const QUrl& url() const { return url_; }
    const QJsonValue& document() const { return document_; }
    QString description() const;

    // Compares every field, hasText_ included: alreadyExists() and alreadyExists with an empty
    // text are not equal.
    friend bool operator==(const RestServiceError&, const RestServiceError&) = default;

private:
    explicit RestServiceError(Kind kind, int status = 0)
        : kind_(kind)
        , status_(status)
    {
    }
    static RestServiceError withText(Kind kind, QString text);

    Kind kind_;
    int status_ = 0;
    // Its meaning follows the kind: the scopes for insufficientScope, the server's message for
    // remoteServiceError.
    QString text_;
    // Tells an empty text from none at all; description() reads it for alreadyExists only.
    bool hasText_ = false;
    QUrl url_;
    QJsonValue document_;
};

} // namespace krel
