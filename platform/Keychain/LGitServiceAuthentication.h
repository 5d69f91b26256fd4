#pragma once

#include "platform/Secret.h"

#include <QJsonObject>

#include <optional>

namespace krel {

// A hosting credential in the layout earlier versions stored: a kind tag and the fields of that
// kind. Only read, and deleted when the account's credentials are removed.
struct LGitServiceAuthentication {
    enum class Kind { bitbucketApplicationPassword, gitLabPersonalAccessToken, gitHubOAuthToken };
    Kind kind;
    QString username; // Bitbucket kind only
    Secret secret; // the app password or the token

    // Nothing when "type" is unknown or a field its kind needs is missing or not text.
    static std::optional<LGitServiceAuthentication> fromJson(const QJsonObject& json);
};

} // namespace krel
