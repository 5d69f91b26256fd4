#pragma once

#include "Git/UserIdentity.h"

#include <QHash>
#include <QImage>
#include <QObject>

#include <memory>

class GitAvatarImageView;

namespace krel {

// Avatars for rows that paint themselves instead of holding an avatar view each: one hidden
// view per address asks the avatar service, and `changed` tells the rows to paint again when a
// picture arrives.
class AuthorAvatars : public QObject {
    Q_OBJECT
public:
    explicit AuthorAvatars(QObject* parent = nullptr);
    ~AuthorAvatars() override;

    // The initials picture until the author's own one is there.
    QImage image(const UserIdentity& user);

signals:
    void changed();

private:
    struct Entry;
    QHash<QString, std::shared_ptr<Entry>> entries_;
};

} // namespace krel
