/*
 * Draws an avatar scaled to the square and asks one application-wide provider for it when the
 * identity changes. The provider answers through setImage, at once or later; until then the
 * previous image stays.
 */
#include "Widgets/Images/GitAvatarImageView.h"

#include <QPainter>

namespace krel {

namespace {

GitAvatarImageView::AvatarProvider& avatarProvider()
{
    static GitAvatarImageView::AvatarProvider provider;
    return provider;
}

} // namespace

void GitAvatarImageView::setAvatarProvider(AvatarProvider provider)
{
    avatarProvider() = std::move(provider);
}

GitAvatarImageView::GitAvatarImageView(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(side, side);
}

void GitAvatarImageView::setUser(std::optional<UserIdentity> user)
{
    if (!user) {
        // A view that has no identity keeps whatever image was put in directly.
        if (user_)
            setImage({});
        user_.reset();
        return;
    }
    if (user_ == user)
        return;
    // Recorded before the call, so a provider that reads user() already finds the new identity.
    user_ = user;
    if (avatarProvider())
        avatarProvider()(this, *user, false);
}

void GitAvatarImageView::reloadAvatar(const UserIdentity& user)
{
    user_ = user;
    // Unlike setUser, this asks even for an equal identity, with refresh set.
    if (avatarProvider())
        avatarProvider()(this, user, true);
}

void GitAvatarImageView::setImage(QImage image)
{
    image_ = std::move(image);
    update();
}

void GitAvatarImageView::paintEvent(QPaintEvent*)
{
    if (image_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), image_);
}

} // namespace krel
