#pragma once

#include "Git/Remotes/RemoteType.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace krel {

// A git remote URL as written, with what the application derives from it. Parsing never fails:
// a text that is no URL keeps only rawUrlString.
class RepositoryUrl {
public:
    explicit RepositoryUrl(const QString& text);
    // As git reads `text`: also the scp-like "user@host:path" of a user other than "git", which
    // the constructor leaves unread, is an ssh address (as copied from a server's page).
    static RepositoryUrl asGitReadsIt(const QString& text);

    const QString& rawUrlString() const { return rawUrlString_; }
    const std::optional<NetworkProtocol>& networkProtocol() const { return networkProtocol_; }
    const std::optional<QUrl>& url() const { return url_; }
    const std::optional<QString>& host() const { return host_; }
    // Only for https or scheme-less URLs; an ssh user is a transport detail.
    const std::optional<QString>& username() const { return username_; }
    RemoteType remoteType() const { return remoteType_; }
    // The path without its leading "/" and trailing ".git", such as "owner/repository".
    const std::optional<QString>& slug() const { return slug_; }
    const std::optional<QString>& repositoryName() const { return repositoryName_; }
    // The normalised text that was parsed.
    const std::optional<QString>& urlString() const { return urlString_; }

    friend bool operator==(const RepositoryUrl& a, const RepositoryUrl& b) { return a.rawUrlString_ == b.rawUrlString_; }

private:
    QString rawUrlString_;
    std::optional<NetworkProtocol> networkProtocol_;
    std::optional<QUrl> url_;
    std::optional<QString> host_;
    std::optional<QString> username_;
    RemoteType remoteType_ = RemoteType::Unknown;
    std::optional<QString> slug_;
    std::optional<QString> repositoryName_;
    std::optional<QString> urlString_;
};

} // namespace krel
