#pragma once

#include "GitValues/UserIdentity.h"
#include "platform/LRUCache.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <functional>
#include <utility>

class QNetworkAccessManager;

namespace krel {

class GitAvatarImageView;

// The avatars of authors: an initials picture at once, then the author's picture from GitHub,
// else from Gravatar, unless external avatars are turned off. One download chain per address
// at a time; the views waiting for it get the picture while they still show that identity.
// Main thread only, apart from decoding downloaded pictures.
class AvatarManager : public QObject {
    Q_OBJECT
public:
    static constexpr int cacheCapacity = 128;
    static constexpr int imageSide = 94;

    static AvatarManager& shared();
    // Makes every avatar view ask this manager.
    static void install();

    // Where pictures are fetched from: the GitHub avatar host and the Gravatar host.
    void setEndpoints(QUrl gitHub, QUrl gravatar);

    void setAvatar(GitAvatarImageView* view, const krel::UserIdentity& user, bool refresh);
    // Whether a download chain for the address is under way.
    bool isRequesting(const QString& email) const { return activeRequests_.contains(email); }

    QUrl gitHubUrl(const QString& email) const;
    QUrl gravatarUrl(const QString& email) const;

    static QString initials(const QString& name);
    static QImage initialsAvatar(const krel::UserIdentity& user);
    static std::pair<QColor, QColor> gradientColors(const QString& email);
    static bool isGitHubPlaceholder(const QByteArray& data);

signals:
    // A download chain for the address ended, with a picture or with none.
    void requestFinished(const QString& email, bool found);

private:
    AvatarManager();
    void requestAvatar(GitAvatarImageView* view, const krel::UserIdentity& user, const QImage& initials);
    void download(const QUrl& url, const krel::UserIdentity& user, std::function<void()> fallback);
    void deliver(const QImage& picture, const krel::UserIdentity& user);
    void giveUp(const krel::UserIdentity& user, const QImage& initials);
    std::optional<QImage> cached(const QString& email);
    void store(const QString& email, const QImage& image);

    QNetworkAccessManager* network_;
    QUrl gitHubEndpoint_;
    QUrl gravatarEndpoint_;
    QHash<QString, QList<QPointer<GitAvatarImageView>>> activeRequests_;
    // Addresses neither service knows: not asked again during this run.
    QSet<QString> unknownAddresses_;
    krel::LRUCache<QString, QImage> cache_{cacheCapacity};
};

} // namespace krel
