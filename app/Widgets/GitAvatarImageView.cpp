/*
 * Gives the square its fixed size and stores the identity given.
 */
#include "Widgets/GitAvatarImageView.h"

GitAvatarImageView::GitAvatarImageView(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(side, side);
}

void GitAvatarImageView::setUser(std::optional<UserIdentity> user)
{
    user_ = std::move(user);
}
