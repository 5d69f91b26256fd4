/*
 * Passes JSON requests to the connection and lets a service's parseServiceError() turn the
 * server's error documents into its own errors.
 */
#include "Hosting/Rest/RestServiceBase.h"

namespace krel {

RestResult<RestServiceConnection::JsonResponse> RestServiceBase::requestJsonObject(
    const ApiRequest& request, const RestCancellation* cancel) const
{
    auto result = connection_->jsonRequest(request, cancel);
    // Other errors, such as a timeout, pass through unchanged.
    if (!result.ok() && result.error().kind() == RestServiceError::Kind::remoteServiceJsonError)
        return parseServiceError(result.error().document());
    return result;
}

RestServiceError RestServiceBase::parseServiceError(const QJsonValue& document) const
{
    return RestServiceError::remoteServiceJsonError(document);
}

} // namespace krel
