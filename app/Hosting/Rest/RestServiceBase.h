#pragma once

#include "Hosting/Rest/RestServiceConnection.h"

#include <QJsonArray>
#include <QJsonObject>

#include <functional>
#include <memory>

namespace krel {

// A page of a listing: the elements that decoded and how many the server sent, so that a page
// with undecodable elements does not end the listing early.
template <class T> struct DecodedPage {
    QList<T> items;
    qsizetype rawCount = 0;
};

// The base of every client of a web interface: performs requests as JSON, lets the service turn
// its error documents into readable errors, and decodes answers into model values. Services
// are made with std::make_shared, so that their pagers can keep them alive.
class RestServiceBase : public std::enable_shared_from_this<RestServiceBase> {
public:
    explicit RestServiceBase(std::shared_ptr<RestServiceConnection> connection)
        : connection_(std::move(connection))
    {
    }
    virtual ~RestServiceBase() = default;

    const RestServiceConnection& connection() const { return *connection_; }

    virtual RestResult<RestServiceConnection::JsonResponse> requestJsonObject(
        const ApiRequest& request, const RestCancellation* cancel = nullptr) const;
    // The base keeps the document as it is.
    virtual RestServiceError parseServiceError(const QJsonValue& document) const;

    // `typeName` names the model value in the parse error ("User" gives "User json").
    template <class T>
    static RestResult<T> decodeObject(const RestResult<RestServiceConnection::JsonResponse>& response,
        const std::function<std::optional<T>(const QJsonObject&)>& parse, const QString& typeName)
    {
        if (!response.ok())
            return response.error();
        if (!response.value().json.isObject())
            return RestServiceError::parseError(QStringLiteral("The result is not a json object"));
        if (auto value = parse(response.value().json.toObject()))
            return std::move(*value);
        return RestServiceError::parseError(typeName + " json");
    }

    // Elements that do not decode are dropped; they still count in rawCount.
    template <class T>
    static RestResult<DecodedPage<T>> decodeArray(const RestResult<RestServiceConnection::JsonResponse>& response,
        const std::function<std::optional<T>(const QJsonValue&)>& parse)
    {
        if (!response.ok())
            return response.error();
        if (!response.value().json.isArray())
            return RestServiceError::parseError(QStringLiteral("The result is not a json array"));
        const QJsonArray array = response.value().json.toArray();
        DecodedPage<T> page;
        page.rawCount = array.size();
        for (const QJsonValue& element : array)
            if (auto value = parse(element))
                page.items.append(std::move(*value));
        return page;
    }

    // One object read with GET at `slug`.
    template <class T>
    RestResult<T> getObject(const QString& slug, const std::function<std::optional<T>(const QJsonObject&)>& parse,
        const QString& typeName) const
    {
        return decodeObject<T>(requestJsonObject(ApiRequest { HttpMethod::GET, slug, {}, {} }), parse, typeName);
    }

private:
    std::shared_ptr<RestServiceConnection> connection_;
};

} // namespace krel
