#include "Hosting/Rest/RestServiceError.h"

namespace krel {

RestServiceError RestServiceError::withText(Kind kind, QString text)
{
    RestServiceError error(kind);
    error.text_ = std::move(text);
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
    return text ? withText(Kind::alreadyExists, *text) : RestServiceError(Kind::alreadyExists);
}

QString RestServiceError::description() const
{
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
        return QStringLiteral("Error: raw json error");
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
