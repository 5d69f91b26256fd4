#pragma once

#include "GitValues/UserIdentity.h"
#include "platform/LRUCache.h"

#include <QImage>
#include <QObject>

#include <memory>

class QPainter;
class QRect;

namespace krel {

class GitAvatarImageView;

// Avatars for rows that paint themselves instead of holding an avatar view each: one hidden
// view per address asks the avatar service, and `changed` tells the rows to paint again when a
// picture arrives. The pictures stay for repainting and scrolling; only the least recently
// drawn go beyond `capacity` addresses, as a list of a whole project's history may name
// thousands of authors.
class AuthorAvatars : public QObject {
    Q_OBJECT
public:
    static constexpr int capacity = 512;

    explicit AuthorAvatars(QObject* parent = nullptr);
    ~AuthorAvatars() override;

    // The initials picture until the author's own one is there.
    QImage image(const UserIdentity& user);
    // Draws `image(user)` scaled into `rect`.
    void paint(QPainter& painter, const QRect& rect, const UserIdentity& user);

signals:
    void changed();

private:
    struct Entry;
    LRUCache<QString, std::shared_ptr<Entry>> entries_{capacity};
};

} // namespace krel
