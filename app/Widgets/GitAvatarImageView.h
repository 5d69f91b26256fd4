#pragma once

#include "Git/UserIdentity.h"

#include <QWidget>

#include <optional>

// The square that shows an author's avatar. It keeps the identity it stands for; the image
// itself is put in by the avatar service.
class GitAvatarImageView : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 32;

    explicit GitAvatarImageView(QWidget* parent = nullptr);

    const std::optional<UserIdentity>& user() const { return user_; }
    void setUser(std::optional<UserIdentity> user);

private:
    std::optional<UserIdentity> user_;
};
