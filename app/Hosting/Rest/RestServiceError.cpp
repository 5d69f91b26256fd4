/*
 * Builds the errors that carry more than a kind and turns an error into the text shown to the
 * user. Each factory fills only the field its kind needs, and description() switches on the kind
 * to read that same field back, so a factory and its case must agree on where the detail sits.
 * JSON error bodies are stored whole and searched for a readable message only when the description
 * is asked for.
 */
#include "Hosting/Rest/RestServiceError.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace krel {

namespace {

// The server's own words where its error names them, else what it sent, shortened.
QString jsonErrorText(const QJsonValue& document)
{
    // A document that is no object becomes an empty object here, so every lookup below misses and
    // the shortened raw text is used.
    const QJsonObject object = document.toObject();
    // The order is the priority: with both "error" and "message" filled, "message" wins. An
    // "error" that is itself an object is not a string and is passed over.
    for (const char* key : {"message", "error_description", "error"}) {
        if (const QJsonValue value = object.value(QLatin1String(key)); value.isString() && !value.toString().isEmpty())
            return value.toString();
    }
    QString text = QString::fromUtf8(document.isArray() ? QJsonDocument(document.toArray()).toJson(QJsonDocument::Compact)
                                                        : QJsonDocument(object).toJson(QJsonDocument::Compact));
    constexpr int longest = 300;
    // A text of 301 UTF-16 units becomes 300 and the ellipsis; one of 300 stays whole.
    if (text.size() > longest)
        text = text.left(longest) + u'…';
    return "The server answered: " + text;
}

} // namespace

RestServiceError RestServiceError::withText(Kind kind, QString text)
{
    RestServiceError error(kind);
    error.text_ = std::move(text);
    // Recorded apart from the text, so that an empty text still counts as given.
    error.hasText_ = true;
    return error;
}

RestServiceError RestServiceError::notFound(QUrl url)
{
    RestServiceError error(Kind::notFound);
    error.url_ = std::move(url);
    return error;
}

RestServiceError RestServiceError::remoteServiceJsonError(QJsonValue document)
{
    RestServiceError error(Kind::remoteServiceJsonError);
    error.document_ = std::move(document);
    return error;
}

RestServiceError RestServiceError::alreadyExists(std::optional<QString> text)
{
    // The plain constructor leaves hasText_ false, which makes description() fall back to its
    // fixed wording.
    return text ? withText(Kind::alreadyExists, *text) : RestServiceError(Kind::alreadyExists);
}

QString RestServiceError::description() const
{
    // There is no default case, so a compiler that checks enum switches can point out a new kind
    // that has no text yet.
    switch (kind_) {
    case Kind::httpError:
        return QStringLiteral("HTTP Error %1").arg(status_);
    case Kind::insufficientScope:
        return "Required privileges: " + text_;
    case Kind::notFound:
        return "Not Found (404): " + url_.toString();
    case Kind::parseError:
        return "Parse Error: " + text_ + ". Contact support";
    case Kind::remoteServiceError:
        return text_;
    case Kind::remoteServiceJsonError:
        return jsonErrorText(document_);
    case Kind::unknown:
        return "Error: " + text_;
    case Kind::alreadyExists:
        return hasText_ ? text_ : QStringLiteral("Already exists");
    case Kind::authorizationLoadingError:
        return QStringLiteral("Cannot read authorization from KeyChain Access");
    case Kind::couldNotConnectToServer:
        return QStringLiteral("Could not connect to server");
    case Kind::emptyPaginator:
        return QStringLiteral("Paginator has no items");
    case Kind::jsonParseError:
        return QStringLiteral("Cannot parse JSON in server response");
    case Kind::request:
        return QStringLiteral("Unknown error");
    case Kind::timedOut:
        return QStringLiteral("The server did not answer in time");
    case Kind::canceled:
        return QStringLiteral("canceled");
    }
    return {};
}

} // namespace krel
