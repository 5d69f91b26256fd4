/*
 * Serves avatar pictures to code that paints its own rows. On a miss, image() makes an entry with
 * drawn initials and a hidden view that is given the user; later calls return the view's picture
 * once it has one. When the manager finishes an address still held here, changed() is emitted.
 */
#include "Avatars/AuthorAvatars.h"

#include "Avatars/AvatarManager.h"
#include "Widgets/Images/GitAvatarImageView.h"

#include <QPainter>

namespace krel {

struct AuthorAvatars::Entry {
    std::unique_ptr<GitAvatarImageView> view = std::make_unique<GitAvatarImageView>();
    QImage initials;
};

AuthorAvatars::AuthorAvatars(QObject* parent) : QObject(parent)
{
    connect(&AvatarManager::shared(), &AvatarManager::requestFinished, this, [this](const QString& email) {
        if (entries_.contains(email))
            emit changed();
    });
}

AuthorAvatars::~AuthorAvatars() = default;

QImage AuthorAvatars::image(const UserIdentity& user)
{
    std::shared_ptr<Entry> entry = entries_.value(user.email).value_or(nullptr);
    if (!entry) {
        entry = std::make_shared<Entry>();
        entry->initials = AvatarManager::initialsAvatar(user);
        entry->view->setUser(user);
        // Keyed by address alone: a second user with the same address but another name gets the
        // first one's initials.
        entries_.setValue(entry, user.email);
    }
    return entry->view->image().isNull() ? entry->initials : entry->view->image();
}

void AuthorAvatars::paint(QPainter& painter, const QRect& rect, const UserIdentity& user)
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, image(user));
    painter.restore();
}

} // namespace krel
